#include "engine/platform/JavaValue.h"

#include "engine/platform/JavaObject.h"

namespace engine {

const char* JavaTypeName(JavaType type) {
    switch (type) {
    case JavaType::Boolean: return "boolean";
    case JavaType::Int: return "int";
    case JavaType::Long: return "long";
    case JavaType::Double: return "double";
    case JavaType::String: return "String";
    case JavaType::StringArray: return "String[]";
    case JavaType::Object: return "Object";
    }
    return "?";
}

JavaValue::JavaValue(std::optional<std::string> value) {
    if (value) {
        _value = std::move(*value);
    }
}

bool JavaValue::Fits(JavaType type) const {
    switch (type) {
    case JavaType::Boolean: return std::holds_alternative<bool>(_value);
    case JavaType::Int: return std::holds_alternative<std::int32_t>(_value);
    case JavaType::Long: return std::holds_alternative<std::int64_t>(_value) || std::holds_alternative<std::int32_t>(_value);
    case JavaType::Double: return std::holds_alternative<double>(_value);
    case JavaType::String: return IsNull() || std::holds_alternative<std::string>(_value);
    case JavaType::StringArray: return IsNull() || std::holds_alternative<std::vector<std::string>>(_value);
    case JavaType::Object: return IsNull() || std::holds_alternative<std::shared_ptr<JavaObject>>(_value);
    }
    return false;
}

std::string JavaValue::TypeName() const {
    switch (_value.index()) {
    case 0: return "null";
    case 1: return JavaTypeName(JavaType::Boolean);
    case 2: return JavaTypeName(JavaType::Int);
    case 3: return JavaTypeName(JavaType::Long);
    case 4: return JavaTypeName(JavaType::Double);
    case 5: return JavaTypeName(JavaType::String);
    case 6: return JavaTypeName(JavaType::StringArray);
    default: return std::get<std::shared_ptr<JavaObject>>(_value)->className();
    }
}

std::optional<bool> JavaValue::AsBool() const {
    if (const bool* value = std::get_if<bool>(&_value)) {
        return *value;
    }
    return std::nullopt;
}

std::optional<std::int32_t> JavaValue::AsInt() const {
    if (const std::int32_t* value = std::get_if<std::int32_t>(&_value)) {
        return *value;
    }
    return std::nullopt;
}

std::optional<std::int64_t> JavaValue::AsLong() const {
    if (const std::int64_t* value = std::get_if<std::int64_t>(&_value)) {
        return *value;
    }
    if (const std::int32_t* value = std::get_if<std::int32_t>(&_value)) {
        return *value;
    }
    return std::nullopt;
}

std::optional<double> JavaValue::AsDouble() const {
    if (const double* value = std::get_if<double>(&_value)) {
        return *value;
    }
    return std::nullopt;
}

std::optional<std::string> JavaValue::AsString() const {
    if (const std::string* value = std::get_if<std::string>(&_value)) {
        return *value;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> JavaValue::AsStringArray() const {
    if (const auto* value = std::get_if<std::vector<std::string>>(&_value)) {
        return *value;
    }
    return std::nullopt;
}

std::shared_ptr<JavaObject> JavaValue::AsObject() const {
    if (const auto* value = std::get_if<std::shared_ptr<JavaObject>>(&_value)) {
        return *value;
    }
    return nullptr;
}

} // namespace engine
