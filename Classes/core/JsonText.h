// One way to read a JSON text from outside (a downloaded configuration, a server's reply): refused when
// it holds a NUL byte or is not well-formed UTF-8, parsed without recursion and refused when it nests
// deeper than a bound, so a hostile text can neither read past its end nor exhaust the stack.
#pragma once

#include <rapidjson/document.h>

#include <string>

struct JsonTextResult {
    bool ok = false;
    // Why it was refused, for a log line; empty when ok.
    std::string reason;
    size_t offset = 0;
};

// On success `into` holds the document; on failure it is left as it was.
JsonTextResult parseJsonText(const std::string& text, unsigned maxDepth, rapidjson::Document& into);
