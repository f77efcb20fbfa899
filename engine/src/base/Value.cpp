/*
 * Implements a variant that holds nothing, a number, a bool, a string, a vector or a map, and
 * converts between them on reading. Small values sit in _field and text in _string, while vectors
 * and maps are heap objects owned by this Value alone. Construction and copying duplicate
 * containers deeply; moving hands over the pointers. The conversions do not fail: a value that has
 * no sensible reading gives zero, false, an empty text or an empty container.
 */
#include "korrin2d/base/Value.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace korrin2d {

namespace {

// A real as an int: truncated toward zero and clamped to the int range; NaN is 0 (a plain cast of an
// out-of-range real is undefined behaviour, and plist values come from files).
int clampToInt(double v) {
    // Tested first because NaN fails both range checks below and would reach the cast. Other
    // examples: 3.9 gives 3, -3.9 gives -3 and 3e9 gives INT_MAX.
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

// The leading decimal integer of a text, as atoi reads it, clamped to the int range.
int leadingInt(const std::string& text) {
    // Text after the digits is ignored and text without a leading number gives 0: "12abc" is 12,
    // "abc" is 0. On overflow strtoll returns its own limit, which the checks below bring into the
    // int range.
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

// The shortest text that reads back to the same value, in the value's own precision.
template <class T>
std::string shortestText(T v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminator, so the end of the text comes from res.ptr.
    return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string();
}

}  // namespace

const Value Value::Null;

Value::Value() = default;
Value::Value(unsigned char v) : _type(Type::BYTE) {
    _field.byteVal = v;
}
Value::Value(int v) : _type(Type::INTEGER) {
    _field.intVal = v;
}
Value::Value(float v) : _type(Type::FLOAT) {
    _field.floatVal = v;
}
Value::Value(double v) : _type(Type::DOUBLE) {
    _field.doubleVal = v;
}
Value::Value(bool v) : _type(Type::BOOLEAN) {
    _field.boolVal = v;
}
// A null pointer becomes an empty string, still of type STRING rather than NONE.
Value::Value(const char* v) : _type(Type::STRING), _string(v ? v : "") {}
Value::Value(const std::string& v) : _type(Type::STRING), _string(v) {}
Value::Value(const ValueVector& v) : _type(Type::VECTOR), _vector(new ValueVector(v)) {}
Value::Value(const ValueMap& v) : _type(Type::MAP), _map(new ValueMap(v)) {}
Value::Value(const Value& other) {
    copyFrom(other);
}
Value::Value(Value&& other) noexcept
    : _type(other._type),
      _field(other._field),
      _string(std::move(other._string)),
      _vector(other._vector),
      _map(other._map) {
    // Both pointers must be cleared, or the two destructors would delete the same container.
    other._vector = nullptr;
    other._map = nullptr;
    other._type = Type::NONE;
}
Value::~Value() {
    reset(Type::NONE);
}

Value& Value::operator=(const Value& other) {
    // Without this check a self-assignment would free its own content before copying it.
    if (this != &other) {
        reset(Type::NONE);
        copyFrom(other);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        reset(Type::NONE);
        _type = other._type;
        _field = other._field;
        _string = std::move(other._string);
        _vector = other._vector;
        _map = other._map;
        other._vector = nullptr;
        other._map = nullptr;
        other._type = Type::NONE;
    }
    return *this;
}

// Frees the owned containers and clears every store before setting the type. It allocates nothing,
// so with VECTOR or MAP the caller would have to supply the container, which the accessors
// dereference unchecked.
void Value::reset(Type type) {
    delete _vector;
    delete _map;
    _vector = nullptr;
    _map = nullptr;
    _string.clear();
    _field = {};
    _type = type;
}

// Overwrites the container pointers without freeing them, so it may only run on a new or just
// reset Value.
void Value::copyFrom(const Value& other) {
    _type = other._type;
    _field = other._field;
    _string = other._string;
    if (other._vector)
        _vector = new ValueVector(*other._vector);
    if (other._map)
        _map = new ValueMap(*other._map);
}

bool Value::operator==(const Value& o) const {
    // Values of different types are never equal, even when they convert to the same number:
    // integer 1 differs from double 1.0.
    if (_type != o._type)
        return false;
    switch (_type) {
        case Type::NONE:
            return true;
        case Type::BYTE:
            return _field.byteVal == o._field.byteVal;
        case Type::INTEGER:
            return _field.intVal == o._field.intVal;
        case Type::FLOAT:
            return _field.floatVal == o._field.floatVal;
        case Type::DOUBLE:
            return _field.doubleVal == o._field.doubleVal;
        case Type::BOOLEAN:
            return _field.boolVal == o._field.boolVal;
        case Type::STRING:
            return _string == o._string;
        case Type::VECTOR:
            // Compares the contents element by element, not the pointers, so separate copies are
            // equal.
            return *_vector == *o._vector;
        case Type::MAP:
            return *_map == *o._map;
    }
    return false;
}

unsigned char Value::asByte() const {
    // Keeps only the low byte of the int: 300 becomes 44 and -1 becomes 255.
    return static_cast<unsigned char>(asInt());
}

int Value::asInt() const {
    switch (_type) {
        case Type::BYTE:
            return _field.byteVal;
        case Type::INTEGER:
            return _field.intVal;
        case Type::FLOAT:
            return clampToInt(_field.floatVal);
        case Type::DOUBLE:
            return clampToInt(_field.doubleVal);
        case Type::BOOLEAN:
            return _field.boolVal ? 1 : 0;
        case Type::STRING:
            return leadingInt(_string);
        default:
            return 0;
    }
}

double Value::asDouble() const {
    switch (_type) {
        case Type::BYTE:
            return _field.byteVal;
        case Type::INTEGER:
            return _field.intVal;
        case Type::FLOAT:
            return _field.floatVal;
        case Type::DOUBLE:
            return _field.doubleVal;
        case Type::BOOLEAN:
            return _field.boolVal ? 1.0 : 0.0;
        case Type::STRING:
            // Reads a leading number and ignores the rest, so "1.5x" is 1.5; text without one
            // gives 0.
            return std::strtod(_string.c_str(), nullptr);
        default:
            return 0.0;
    }
}

float Value::asFloat() const {
    return static_cast<float>(asDouble());
}

bool Value::asBool() const {
    switch (_type) {
        case Type::STRING:
            // Only these three spellings are false. The text "0.0" is therefore true, although the
            // double 0.0 is false.
            return !(_string.empty() || _string == "0" || _string == "false");
        case Type::BOOLEAN:
            return _field.boolVal;
        default:
            // Numbers are true when not zero, which includes NaN; an empty value, a vector or a
            // map reads as 0.0 and so is false.
            return asDouble() != 0.0;
    }
}

std::string Value::asString() const {
    switch (_type) {
        case Type::STRING:
            return _string;
        case Type::BYTE:
            return std::to_string(_field.byteVal);
        case Type::INTEGER:
            return std::to_string(_field.intVal);
        case Type::FLOAT:
            // Formats the float itself rather than asDouble, whose widened value would print extra
            // digits: 0.1f gives "0.1".
            return shortestText(_field.floatVal);
        case Type::DOUBLE:
            return shortestText(_field.doubleVal);
        case Type::BOOLEAN:
            return _field.boolVal ? "true" : "false";
        default:
            return std::string();
    }
}

namespace {
// The fallback is one shared object, emptied on each call. Anything a caller writes into it is
// lost at the next mismatch, and references returned earlier point to the same object.
ValueVector& emptyVector() {
    static ValueVector v;
    v.clear();
    return v;
}
ValueMap& emptyMap() {
    static ValueMap m;
    m.clear();
    return m;
}
}  // namespace

ValueVector& Value::asValueVector() {
    // A mismatch does not turn this Value into a vector; check the type before writing through the
    // result.
    if (_type != Type::VECTOR)
        return emptyVector();
    return *_vector;
}
const ValueVector& Value::asValueVector() const {
    // The cast only reuses the type check above; the called method does not modify this Value.
    return const_cast<Value*>(this)->asValueVector();
}
ValueMap& Value::asValueMap() {
    if (_type != Type::MAP)
        return emptyMap();
    return *_map;
}
const ValueMap& Value::asValueMap() const {
    return const_cast<Value*>(this)->asValueMap();
}

std::string Value::getDescription() const {
    switch (_type) {
        case Type::VECTOR: {
            std::string s = "[";
            // Each element is followed by a comma, the last one too: a vector of 1 and "a" gives
            // "[1,a,]". Nested containers are described recursively.
            for (const auto& v : *_vector)
                s += v.getDescription() + ",";
            return s + "]";
        }
        case Type::MAP: {
            std::string s = "{";
            for (const auto& kv : *_map)
                s += kv.first + "=" + kv.second.getDescription() + ",";
            return s + "}";
        }
        default:
            return asString();
    }
}

}  // namespace korrin2d
