// A Java argument or result as the JavaBridge carries it: null, boolean, int, long, float, double or string.
// The JNI types map as follows: I, S, B, C -> Int; Z -> Bool; J -> Long; F -> Float; D -> Double;
// java.lang.String (or any object) -> String or Null.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace korrin2d {

class JavaValue {
public:
    enum class Type { Null, Bool, Int, Long, Float, Double, String };

    JavaValue() = default;
    JavaValue(std::nullptr_t) {}
    JavaValue(bool value) : _value(value) {}
    JavaValue(int value) : _value(static_cast<int32_t>(value)) {}
    JavaValue(float value) : _value(value) {}
    JavaValue(double value) : _value(value) {}
    JavaValue(const char* value);  // null gives Null
    JavaValue(std::string value) : _value(std::move(value)) {}

    static JavaValue ofLong(int64_t value);

    Type type() const { return static_cast<Type>(_value.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Each accessor gives the value when the type matches, else the neutral value (false, 0, "").
    bool asBool() const;
    int32_t asInt() const;
    int64_t asLong() const;
    float asFloat() const;
    double asDouble() const;
    const std::string& asString() const;

    // For logs and test messages: null, true, 3, 3L, 0.5f, 0.5, "text".
    std::string describe() const;
    static const char* typeName(Type type);

    bool operator==(const JavaValue& other) const { return _value == other._value; }
    bool operator!=(const JavaValue& other) const { return !(*this == other); }

private:
    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string> _value;
};

using JavaArgs = std::vector<JavaValue>;

std::string describeJavaArgs(const JavaArgs& args);

}  // namespace korrin2d
