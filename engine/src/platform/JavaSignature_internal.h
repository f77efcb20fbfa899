// JNI method signatures ("(ILjava/lang/String;F)Z"): parsing and the type rules shared by the JNI layer
// and JavaBridge::call.
#pragma once

#include <string>
#include <vector>

#include "korrin2d/platform/JavaValue.h"

namespace korrin2d {
namespace jni {

enum class JType : char {
    Void = 'V',
    Bool = 'Z',
    Byte = 'B',
    Char = 'C',
    Short = 'S',
    Int = 'I',
    Long = 'J',
    Float = 'F',
    Double = 'D',
    String = 'T',  // Ljava/lang/String;
    Object = 'L',  // any other class
    Array = '[',
};

struct JavaSignature {
    std::vector<JType> params;
    JType result = JType::Void;

    // False for anything that is not "(" params ")" result with valid descriptors.
    static bool parse(const std::string& text, JavaSignature& out);
};

// Whether `value` may be passed for a parameter of type `type` (exact types; null for references).
bool acceptsArgument(JType type, const JavaValue& value);
// Whether a handler's `value` is a valid result for `type`; a boolean method may also give an Int, whose
// low byte is passed on as the raw jboolean (so a Java side answering 2 can be simulated).
bool acceptsResult(JType type, const JavaValue& value);
// "I", "Z", "Ljava/lang/String;"-style short names for messages.
const char* typeLabel(JType type);

}  // namespace jni
}  // namespace korrin2d
