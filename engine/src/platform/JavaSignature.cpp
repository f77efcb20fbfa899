/*
 * Turns a JNI method signature into parameter types and a result type, and decides which JavaValue
 * types fit them. JavaSignature::parse walks the text once, with readType moving a shared position
 * past each descriptor. The acceptance checks then look at the type a value holds, not at its
 * range. Nothing here keeps state between calls.
 */
#include "platform/JavaSignature_internal.h"

namespace korrin2d {
namespace jni {

namespace {
// Reads one field descriptor at text[pos]; advances pos. False when malformed.
bool readType(const std::string& text, size_t& pos, JType& out) {
    if (pos >= text.size())
        return false;
    char c = text[pos];
    switch (c) {
        case 'Z':
        case 'B':
        case 'C':
        case 'S':
        case 'I':
        case 'J':
        case 'F':
        case 'D':
            // The JType values of these eight are the descriptor letters themselves, so the cast
            // needs no table.
            out = static_cast<JType>(c);
            ++pos;
            return true;
        case 'L': {
            size_t end = text.find(';', pos);
            // Refuses a name with no closing ';' and the empty "L;", where the ';' comes right
            // after the 'L'.
            if (end == std::string::npos || end == pos + 1)
                return false;
            std::string name = text.substr(pos + 1, end - pos - 1);
            // A forgotten ';' lets the search run on into the result: "(Lfoo)Ljava/lang/String;"
            // would give the name foo)Ljava/lang/String, which the ')' exposes.
            if (name.find_first_of("();[") != std::string::npos)
                return false;
            out = name == "java/lang/String" ? JType::String : JType::Object;
            pos = end + 1;
            return true;
        }
        case '[': {
            // All brackets are skipped at once on a copy of pos, so the recursion is one level
            // deep and pos stays put on failure. For "[[I" at 0, p becomes 2, reading the element
            // makes it 3, and the whole is one Array.
            size_t p = pos;
            while (p < text.size() && text[p] == '[')
                ++p;
            JType element;
            if (!readType(text, p, element))
                return false;
            out = JType::Array;
            pos = p;
            return true;
        }
        default:
            return false;
    }
}
}  // namespace

bool JavaSignature::parse(const std::string& text, JavaSignature& out) {
    // Filled locally and moved out at the end, so a malformed text leaves `out` untouched.
    JavaSignature sig;
    if (text.empty() || text[0] != '(')
        return false;
    size_t pos = 1;
    while (pos < text.size() && text[pos] != ')') {
        JType t;
        if (!readType(text, pos, t))
            return false;
        sig.params.push_back(t);
    }
    if (pos >= text.size())
        return false;
    ++pos;  // ')'
    // readType has no case for 'V', so void passes as a result but not as a parameter.
    if (pos < text.size() && text[pos] == 'V') {
        sig.result = JType::Void;
        ++pos;
    } else if (!readType(text, pos, sig.result)) {
        return false;
    }
    if (pos != text.size())
        return false;
    out = std::move(sig);
    return true;
}

bool acceptsArgument(JType type, const JavaValue& value) {
    using T = JavaValue::Type;
    switch (type) {
        case JType::Bool:
            return value.type() == T::Bool;
        case JType::Byte:
        case JType::Char:
        case JType::Short:
        case JType::Int:
            // JavaValue has no narrower integer type, so these four share Int and a Byte of 300 is
            // accepted here.
            return value.type() == T::Int;
        case JType::Long:
            return value.type() == T::Long;
        case JType::Float:
            return value.type() == T::Float;
        case JType::Double:
            return value.type() == T::Double;
        case JType::String:
        case JType::Object:
            return value.type() == T::String || value.type() == T::Null;
        case JType::Array:
            // No JavaValue type holds an array, so null is the one value that fits.
            return value.type() == T::Null;
        case JType::Void:
            return false;
    }
    return false;
}

bool acceptsResult(JType type, const JavaValue& value) {
    using T = JavaValue::Type;
    switch (type) {
        case JType::Void:
            return true;  // whatever a void method's handler gives is dropped
        case JType::Bool:
            return value.type() == T::Bool || value.type() == T::Int;
        default:
            return acceptsArgument(type, value);
    }
}

const char* typeLabel(JType type) {
    switch (type) {
        case JType::Void:
            return "V";
        case JType::Bool:
            return "Z";
        case JType::Byte:
            return "B";
        case JType::Char:
            return "C";
        case JType::Short:
            return "S";
        case JType::Int:
            return "I";
        case JType::Long:
            return "J";
        case JType::Float:
            return "F";
        case JType::Double:
            return "D";
        case JType::String:
            return "Ljava/lang/String;";
        case JType::Object:
            return "an object";
        case JType::Array:
            return "an array";
    }
    return "?";
}

}  // namespace jni
}  // namespace korrin2d
