/*
 * Holds one Java-side value of a type chosen at run time, with strict readers and text forms for
 * messages. A reader gives the stored value only when the type matches exactly, and otherwise
 * zero, false or an empty string. Callers that must tell a real zero from a mismatch check type()
 * first.
 */
#include "korrin2d/platform/JavaValue.h"

#include "korrin2d/base/Log.h"

namespace korrin2d {

JavaValue::JavaValue(const char* value) {
    // Building a std::string from null is undefined, so null leaves the value as
    // default-constructed.
    if (value)
        _value = std::string(value);
}

// A named factory stores the 64-bit alternative explicitly; the result answers asLong(), while
// asInt() gives 0 for it.
JavaValue JavaValue::ofLong(int64_t value) {
    JavaValue v;
    v._value = value;
    return v;
}

bool JavaValue::asBool() const {
    const bool* v = std::get_if<bool>(&_value);
    return v ? *v : false;
}

int32_t JavaValue::asInt() const {
    const int32_t* v = std::get_if<int32_t>(&_value);
    return v ? *v : 0;
}

int64_t JavaValue::asLong() const {
    const int64_t* v = std::get_if<int64_t>(&_value);
    return v ? *v : 0;
}

float JavaValue::asFloat() const {
    const float* v = std::get_if<float>(&_value);
    return v ? *v : 0.0f;
}

double JavaValue::asDouble() const {
    const double* v = std::get_if<double>(&_value);
    return v ? *v : 0.0;
}

const std::string& JavaValue::asString() const {
    // The return is a reference, so a mismatch needs an object that outlives the call.
    static const std::string empty;
    const std::string* v = std::get_if<std::string>(&_value);
    return v ? *v : empty;
}

std::string JavaValue::describe() const {
    switch (type()) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return asBool() ? "true" : "false";
        case Type::Int:
            return std::to_string(asInt());
        case Type::Long:
            // The suffix tells a long from an int of the same value: 5 prints as "5L" against "5".
            return std::to_string(asLong()) + "L";
        case Type::Float:
            return StringUtils::format("%gf", static_cast<double>(asFloat()));
        case Type::Double:
            return StringUtils::format("%g", asDouble());
        case Type::String:
            // The quotes set the string "null" apart from a null value.
            return "\"" + asString() + "\"";
    }
    return "?";
}

const char* JavaValue::typeName(Type type) {
    switch (type) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return "boolean";
        case Type::Int:
            return "int";
        case Type::Long:
            return "long";
        case Type::Float:
            return "float";
        case Type::Double:
            return "double";
        case Type::String:
            return "string";
    }
    return "?";
}

// Joins the descriptions in call order, for example (5, "a", null); an empty list gives "()".
std::string describeJavaArgs(const JavaArgs& args) {
    std::string out = "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i)
            out += ", ";
        out += args[i].describe();
    }
    return out + ")";
}

}  // namespace korrin2d
