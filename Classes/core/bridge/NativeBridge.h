// The platform mail composer. (The ad, consent and attribution bridges of the same namespace live with their
// subsystems.) Any thread.
#pragma once

namespace NativeBridge {

// Opens the mail composer filled with the three texts (activity method "sendMail"); nothing comes back.
// Nothing happens when the method is missing or throws.
void sendMail(const char* to, const char* subject, const char* body);

}  // namespace NativeBridge
