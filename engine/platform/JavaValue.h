#pragma once
// A value crossing the Java bridge: null, a primitive, a String, a String array or an object.
// Null stands for an absent reference of any type, as in Java.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class JavaObject;

enum class JavaType { Boolean, Int, Long, Double, String, StringArray, Object };

const char* JavaTypeName(JavaType type);

class JavaValue {
public:
    using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string,
                                 std::vector<std::string>, std::shared_ptr<JavaObject>>;

    JavaValue() = default;
    JavaValue(std::nullptr_t) {}
    JavaValue(bool value) : _value(value) {}
    JavaValue(std::int32_t value) : _value(value) {}
    JavaValue(std::int64_t value) : _value(value) {}
    JavaValue(double value) : _value(value) {}
    JavaValue(std::string value) : _value(std::move(value)) {}
    JavaValue(const char* value) : _value(std::string(value)) {}
    JavaValue(std::vector<std::string> value) : _value(std::move(value)) {}
    JavaValue(std::optional<std::string> value);
    template <typename T>
    JavaValue(std::shared_ptr<T> object) {
        if (object) {
            _value = std::shared_ptr<JavaObject>(std::move(object));
        }
    }

    bool IsNull() const { return std::holds_alternative<std::monostate>(_value); }
    // Whether the value may be passed where the type is expected (null fits any reference type).
    bool Fits(JavaType type) const;
    // The type this value shows in a signature: "null" for null.
    std::string TypeName() const;

    std::optional<bool> AsBool() const;
    std::optional<std::int32_t> AsInt() const;
    std::optional<std::int64_t> AsLong() const;  // an int widens
    std::optional<double> AsDouble() const;
    std::optional<std::string> AsString() const;
    std::optional<std::vector<std::string>> AsStringArray() const;
    std::shared_ptr<JavaObject> AsObject() const;  // null for anything but an object

    const Storage& storage() const { return _value; }

private:
    Storage _value;
};

using JavaSignature = std::vector<JavaType>;

// The outcome of a method call: false when no method fits or the call threw.
struct JavaCallResult {
    bool ok = false;
    JavaValue value;
    std::string error;

    static JavaCallResult Success(JavaValue value = {}) { return {true, std::move(value), {}}; }
    static JavaCallResult Failure(std::string error) { return {false, {}, std::move(error)}; }
};

} // namespace engine
