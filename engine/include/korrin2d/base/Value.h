// Plist values: a tagged union of the property-list types, with lenient conversions:
//   - asInt of a text: its leading decimal integer as atoi reads it ("12abc" 12, "abc" 0); of a real:
//     truncated toward zero; both clamped to the int range (NaN 0);
//   - asDouble/asFloat of a text: its leading decimal number (strtod), 0 when none;
//   - asBool of a text: false for "", "0" and "false", true otherwise; of a number: non-zero;
//   - asString of a real: the shortest text that reads back to the same value in its own precision.
// asValueVector/asValueMap of a value of another kind give an empty container.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace korrin2d {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

class Value {
public:
    enum class Type { NONE, BYTE, INTEGER, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP };

    static const Value Null;

    Value();
    explicit Value(unsigned char v);
    explicit Value(int v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    explicit Value(const char* v);
    explicit Value(const std::string& v);
    explicit Value(const ValueVector& v);
    explicit Value(const ValueMap& v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }

    unsigned char asByte() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;

    std::string getDescription() const;

private:
    void reset(Type type);
    void copyFrom(const Value& other);

    Type _type = Type::NONE;
    union {
        unsigned char byteVal;
        int intVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
    } _field{};
    std::string _string;
    ValueVector* _vector = nullptr;
    ValueMap* _map = nullptr;
};

}  // namespace korrin2d
