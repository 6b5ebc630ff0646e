#pragma once
// The engine's JSON value and the record serializer that save records, board
// snapshots and designer data rely on.
//
// Writing: every listed field, in the listed order (list them in declaration
// order); enums as their underlying integer; floats as their shortest decimal;
// std::optional as null when empty. Reading over an existing object: only keys
// that are present are assigned, unknown keys are ignored, a null string reads
// as "", a null list or map as empty, a null or missing nested record keeps its
// values. A value of the wrong type is skipped (the field keeps its value) and
// reported to the thread's JsonErrorSink, or logged as a warning when there is none.
// Lists and maps are replaced as a whole: their elements start from defaults, and
// one bad element leaves the whole field as it was.
//
// Usage, at namespace scope in the record's own namespace:
//     struct Stats { int hp = 10; float speed = 1.5f; };
//     ENGINE_JSON_FIELDS(Stats, hp, speed)
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

using Json = nlohmann::ordered_json;

struct JsonReadError {
    std::string path;    // e.g. "units[2].stats.hp"
    std::string message; // e.g. "expected an integer, found string"
};

// Collects the type mismatches met while reading records.
class JsonErrorSink {
public:
    void Add(JsonReadError error) { _errors.push_back(std::move(error)); }
    const std::vector<JsonReadError>& errors() const { return _errors; }
    std::size_t count() const { return _errors.size(); }
    bool empty() const { return _errors.empty(); }
    void Clear() { _errors.clear(); }
    // "path: message" for each error, separated by "; ".
    std::string Describe() const;

private:
    std::vector<JsonReadError> _errors;
};

// Routes the reads made on this thread (including plain json.get<T>()) to a sink while alive.
class JsonErrorScope {
public:
    explicit JsonErrorScope(JsonErrorSink& sink);
    ~JsonErrorScope();
    JsonErrorScope(const JsonErrorScope&) = delete;
    JsonErrorScope& operator=(const JsonErrorScope&) = delete;

    static JsonErrorSink* Current();

private:
    JsonErrorSink* _previous;
};

// Never throws; on failure *error gets the parser's message with line and column.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);

// Compact unless pretty (two-space indent). Invalid UTF-8 in strings is replaced, not thrown.
std::string DumpJson(const Json& json, bool pretty = false);

namespace json_detail {

// The double whose shortest decimal form equals the float's, so 0.1f is written as 0.1.
double FloatToNumber(float value);
// The float a number stands for: any finite number that rounds to a finite float, so what
// FloatToNumber wrote reads back (the largest float is written as 3.4028235e+38, just above it).
std::optional<float> NumberToFloat(double value);

class ReadContext {
public:
    explicit ReadContext(JsonErrorSink* sink) : _sink(sink) {}

    void PushKey(std::string_view key) { _path.push_back(Segment{key, 0, false}); }
    void PushIndex(std::size_t index) { _path.push_back(Segment{{}, index, true}); }
    void Pop() { _path.pop_back(); }

    void Report(std::string message);
    void Mismatch(const char* expected, const Json& found);
    std::string Path() const;

private:
    struct Segment {
        std::string_view key;
        std::size_t index;
        bool isIndex;
    };
    std::vector<Segment> _path;
    JsonErrorSink* _sink;
};

class PathGuard {
public:
    PathGuard(ReadContext& context, std::string_view key) : _context(context) { context.PushKey(key); }
    PathGuard(ReadContext& context, std::size_t index) : _context(context) { context.PushIndex(index); }
    ~PathGuard() { _context.Pop(); }
    PathGuard(const PathGuard&) = delete;
    PathGuard& operator=(const PathGuard&) = delete;

private:
    ReadContext& _context;
};

void ReportWriteFailure(const char* what);

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStringMap : std::false_type {};
template <class V, class C, class A> struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

// Declared so that the names are known here; the real ones come from ENGINE_JSON_FIELDS through ADL.
void engine_json_write_fields() = delete;
void engine_json_read_fields() = delete;

template <class T>
concept Record = requires(Json& out, const Json& in, T& value, const T& constValue, ReadContext& context) {
    engine_json_write_fields(out, constValue);
    engine_json_read_fields(in, value, context);
};

template <class T>
Json Write(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return Json(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, float>) {
        return Json(FloatToNumber(value));
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (IsOptional<T>::value) {
        return value ? Write(*value) : Json(nullptr);
    } else if constexpr (IsVector<T>::value) {
        Json out = Json::array();
        for (const auto& item : value) {
            out.push_back(Write(item));
        }
        return out;
    } else if constexpr (IsStringMap<T>::value) {
        Json out = Json::object();
        for (const auto& [key, item] : value) {
            out.emplace(key, Write(item));
        }
        return out;
    } else if constexpr (Record<T>) {
        Json out = Json::object();
        engine_json_write_fields(out, value);
        return out;
    } else {
        return Json(value);
    }
}

template <class T>
bool FitsInteger(std::int64_t value) {
    using Limits = std::numeric_limits<T>;
    if constexpr (std::is_signed_v<T>) {
        return value >= static_cast<std::int64_t>(Limits::min()) && value <= static_cast<std::int64_t>(Limits::max());
    } else {
        return value >= 0 && static_cast<std::uint64_t>(value) <= static_cast<std::uint64_t>(Limits::max());
    }
}

template <class T>
bool FitsInteger(std::uint64_t value) {
    return value <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
}

template <class T>
bool ReadInteger(const Json& in, T& out, ReadContext& context) {
    if (in.is_number_unsigned()) {
        const auto value = in.get<std::uint64_t>();
        if (!FitsInteger<T>(value)) {
            context.Report("integer " + std::to_string(value) + " is out of range");
            return false;
        }
        out = static_cast<T>(value);
        return true;
    }
    if (in.is_number_integer()) {
        const auto value = in.get<std::int64_t>();
        if (!FitsInteger<T>(value)) {
            context.Report("integer " + std::to_string(value) + " is out of range");
            return false;
        }
        out = static_cast<T>(value);
        return true;
    }
    context.Mismatch("an integer", in);
    return false;
}

template <class T>
bool ReadFloating(const Json& in, T& out, ReadContext& context) {
    if (!in.is_number()) {
        context.Mismatch("a number", in);
        return false;
    }
    const double value = in.get<double>();
    if constexpr (std::is_same_v<T, float>) {
        const std::optional<float> narrowed = NumberToFloat(value);
        if (!narrowed) {
            context.Report("number " + std::to_string(value) + " is out of range");
            return false;
        }
        out = *narrowed;
    } else {
        out = static_cast<T>(value);
    }
    return true;
}

// Returns false when the value did not fit T at this level; the target then keeps its value.
template <class T>
bool Read(const Json& in, T& out, ReadContext& context) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!in.is_boolean()) {
            context.Mismatch("true or false", in);
            return false;
        }
        out = in.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!ReadInteger(in, raw, context)) {
            return false;
        }
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(in, out, context);
    } else if constexpr (std::is_floating_point_v<T>) {
        return ReadFloating(in, out, context);
    } else if constexpr (std::is_same_v<T, Json>) {
        // A raw document kept as it is, e.g. a component's designer fields.
        out = in;
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (in.is_null()) {
            out.clear();
            return true;
        }
        if (!in.is_string()) {
            context.Mismatch("a string", in);
            return false;
        }
        out = in.get_ref<const std::string&>();
        return true;
    } else if constexpr (IsOptional<T>::value) {
        if (in.is_null()) {
            out.reset();
            return true;
        }
        typename T::value_type value = out ? *out : typename T::value_type{};
        if (!Read(in, value, context)) {
            return false;
        }
        out = std::move(value);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (in.is_null()) {
            out.clear();
            return true;
        }
        if (!in.is_array()) {
            context.Mismatch("a list", in);
            return false;
        }
        T items;
        items.reserve(in.size());
        bool ok = true;
        for (std::size_t i = 0; i < in.size(); ++i) {
            PathGuard guard(context, i);
            typename T::value_type item{};
            ok = Read(in[i], item, context) && ok;
            items.push_back(std::move(item));
        }
        if (ok) {
            out = std::move(items);
        }
        return ok;
    } else if constexpr (IsStringMap<T>::value) {
        if (in.is_null()) {
            out.clear();
            return true;
        }
        if (!in.is_object()) {
            context.Mismatch("an object", in);
            return false;
        }
        T items;
        bool ok = true;
        for (const auto& [key, element] : in.items()) {
            PathGuard guard(context, std::string_view(key));
            typename T::mapped_type item{};
            ok = Read(element, item, context) && ok;
            items.emplace(key, std::move(item));
        }
        if (ok) {
            out = std::move(items);
        }
        return ok;
    } else if constexpr (Record<T>) {
        if (in.is_null()) {
            return true;
        }
        if (!in.is_object()) {
            context.Mismatch("an object", in);
            return false;
        }
        engine_json_read_fields(in, out, context);
        return true;
    } else {
        // Types with their own from_json: their conversion errors are exceptions, kept here.
        try {
            T value(out);
            in.get_to(value);
            out = std::move(value);
            return true;
        } catch (const std::exception& e) {
            context.Report(e.what());
            return false;
        }
    }
}

template <class T>
void ReadField(const Json& object, const char* key, T& field, ReadContext& context) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return;
    }
    PathGuard guard(context, key);
    Read(*it, field, context);
}

template <class T>
void ReadRoot(const Json& in, T& out) {
    ReadContext context(JsonErrorScope::Current());
    Read(in, out, context);
}

} // namespace json_detail

// The value as a T when it is an integer that fits T; a fraction (even 2.0), a boolean or a
// wider value is not one. Hand-written readers use it so that no conversion can wrap.
template <class T>
std::optional<T> JsonInteger(const Json& value) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return json_detail::FitsInteger<T>(number) ? std::optional<T>(static_cast<T>(number)) : std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        return json_detail::FitsInteger<T>(number) ? std::optional<T>(static_cast<T>(number)) : std::nullopt;
    }
    return std::nullopt;
}

template <class T>
Json ToJsonValue(const T& value) {
    return json_detail::Write(value);
}

template <class T>
std::string ToJson(const T& value, bool pretty = false) {
    try {
        return DumpJson(json_detail::Write(value), pretty);
    } catch (const std::exception& e) {
        json_detail::ReportWriteFailure(e.what());
        return std::string();
    }
}

// Reads json over target by the rules above. False with a message when anything was
// skipped; the fields that did fit are assigned all the same.
template <class T>
bool FromJsonValueOverwrite(const Json& json, T& target, std::string* error = nullptr) {
    JsonErrorSink sink;
    JsonErrorScope scope(sink);
    json_detail::ReadContext context(&sink);
    if constexpr (json_detail::Record<T>) {
        // A null nested record means "keep"; a null document is not a record at all.
        if (json.is_null()) {
            context.Mismatch("an object", json);
        } else {
            json_detail::Read(json, target, context);
        }
    } else {
        json_detail::Read(json, target, context);
    }
    if (sink.empty()) {
        return true;
    }
    if (error) {
        *error = sink.Describe();
    }
    return false;
}

// As FromJsonValueOverwrite; text that does not parse leaves target untouched.
template <class T>
bool FromJsonOverwrite(std::string_view text, T& target, std::string* error = nullptr) {
    std::string parseError;
    std::optional<Json> parsed = ParseJson(text, &parseError);
    if (!parsed) {
        if (error) {
            *error = std::move(parseError);
        }
        return false;
    }
    return FromJsonValueOverwrite(*parsed, target, error);
}

} // namespace engine

#define ENGINE_JSON_DETAIL_WRITE_FIELD(field) out[#field] = ::engine::json_detail::Write(value.field);
#define ENGINE_JSON_DETAIL_READ_FIELD(field) ::engine::json_detail::ReadField(in, #field, value.field, context);

// Defines to_json and from_json (and the helpers they share) for Type; up to 64 fields.
#define ENGINE_JSON_FIELDS(Type, ...)                                                                        \
    [[maybe_unused]] inline void engine_json_write_fields(::engine::Json& out, const Type& value) {          \
        ENGINE_JSON_DETAIL_FOR_EACH(ENGINE_JSON_DETAIL_WRITE_FIELD, __VA_ARGS__)                             \
    }                                                                                                        \
    [[maybe_unused]] inline void engine_json_read_fields(const ::engine::Json& in, Type& value,              \
                                                         ::engine::json_detail::ReadContext& context) {      \
        ENGINE_JSON_DETAIL_FOR_EACH(ENGINE_JSON_DETAIL_READ_FIELD, __VA_ARGS__)                              \
    }                                                                                                        \
    [[maybe_unused]] inline void to_json(::engine::Json& out, const Type& value) {                           \
        out = ::engine::json_detail::Write(value);                                                           \
    }                                                                                                        \
    [[maybe_unused]] inline void from_json(const ::engine::Json& in, Type& value) {                          \
        ::engine::json_detail::ReadRoot(in, value);                                                          \
    }

// Applies a macro to each argument; the argument count picks the expansion.
#define ENGINE_JSON_DETAIL_EXPAND(x) x
#define ENGINE_JSON_DETAIL_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, _40, _41, _42, _43, _44, _45, _46, _47, _48, _49, _50, _51, _52, _53, _54, _55, _56, _57, _58, _59, _60, _61, _62, _63, _64, NAME, ...) NAME
#define ENGINE_JSON_DETAIL_FOR_EACH(action, ...) \
    ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_PICK(__VA_ARGS__, \
        ENGINE_JSON_DETAIL_FE64, ENGINE_JSON_DETAIL_FE63, ENGINE_JSON_DETAIL_FE62, ENGINE_JSON_DETAIL_FE61, ENGINE_JSON_DETAIL_FE60, ENGINE_JSON_DETAIL_FE59, \
        ENGINE_JSON_DETAIL_FE58, ENGINE_JSON_DETAIL_FE57, ENGINE_JSON_DETAIL_FE56, ENGINE_JSON_DETAIL_FE55, ENGINE_JSON_DETAIL_FE54, ENGINE_JSON_DETAIL_FE53, \
        ENGINE_JSON_DETAIL_FE52, ENGINE_JSON_DETAIL_FE51, ENGINE_JSON_DETAIL_FE50, ENGINE_JSON_DETAIL_FE49, ENGINE_JSON_DETAIL_FE48, ENGINE_JSON_DETAIL_FE47, \
        ENGINE_JSON_DETAIL_FE46, ENGINE_JSON_DETAIL_FE45, ENGINE_JSON_DETAIL_FE44, ENGINE_JSON_DETAIL_FE43, ENGINE_JSON_DETAIL_FE42, ENGINE_JSON_DETAIL_FE41, \
        ENGINE_JSON_DETAIL_FE40, ENGINE_JSON_DETAIL_FE39, ENGINE_JSON_DETAIL_FE38, ENGINE_JSON_DETAIL_FE37, ENGINE_JSON_DETAIL_FE36, ENGINE_JSON_DETAIL_FE35, \
        ENGINE_JSON_DETAIL_FE34, ENGINE_JSON_DETAIL_FE33, ENGINE_JSON_DETAIL_FE32, ENGINE_JSON_DETAIL_FE31, ENGINE_JSON_DETAIL_FE30, ENGINE_JSON_DETAIL_FE29, \
        ENGINE_JSON_DETAIL_FE28, ENGINE_JSON_DETAIL_FE27, ENGINE_JSON_DETAIL_FE26, ENGINE_JSON_DETAIL_FE25, ENGINE_JSON_DETAIL_FE24, ENGINE_JSON_DETAIL_FE23, \
        ENGINE_JSON_DETAIL_FE22, ENGINE_JSON_DETAIL_FE21, ENGINE_JSON_DETAIL_FE20, ENGINE_JSON_DETAIL_FE19, ENGINE_JSON_DETAIL_FE18, ENGINE_JSON_DETAIL_FE17, \
        ENGINE_JSON_DETAIL_FE16, ENGINE_JSON_DETAIL_FE15, ENGINE_JSON_DETAIL_FE14, ENGINE_JSON_DETAIL_FE13, ENGINE_JSON_DETAIL_FE12, ENGINE_JSON_DETAIL_FE11, \
        ENGINE_JSON_DETAIL_FE10, ENGINE_JSON_DETAIL_FE9, ENGINE_JSON_DETAIL_FE8, ENGINE_JSON_DETAIL_FE7, ENGINE_JSON_DETAIL_FE6, ENGINE_JSON_DETAIL_FE5, \
        ENGINE_JSON_DETAIL_FE4, ENGINE_JSON_DETAIL_FE3, ENGINE_JSON_DETAIL_FE2, ENGINE_JSON_DETAIL_FE1)(action, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE1(a, x) a(x)
#define ENGINE_JSON_DETAIL_FE2(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE1(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE3(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE2(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE4(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE3(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE5(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE4(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE6(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE5(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE7(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE6(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE8(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE7(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE9(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE8(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE10(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE9(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE11(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE10(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE12(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE11(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE13(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE12(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE14(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE13(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE15(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE14(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE16(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE15(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE17(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE16(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE18(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE17(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE19(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE18(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE20(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE19(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE21(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE20(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE22(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE21(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE23(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE22(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE24(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE23(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE25(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE24(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE26(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE25(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE27(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE26(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE28(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE27(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE29(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE28(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE30(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE29(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE31(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE30(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE32(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE31(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE33(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE32(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE34(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE33(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE35(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE34(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE36(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE35(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE37(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE36(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE38(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE37(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE39(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE38(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE40(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE39(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE41(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE40(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE42(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE41(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE43(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE42(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE44(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE43(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE45(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE44(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE46(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE45(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE47(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE46(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE48(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE47(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE49(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE48(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE50(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE49(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE51(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE50(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE52(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE51(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE53(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE52(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE54(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE53(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE55(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE54(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE56(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE55(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE57(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE56(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE58(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE57(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE59(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE58(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE60(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE59(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE61(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE60(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE62(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE61(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE63(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE62(a, __VA_ARGS__))
#define ENGINE_JSON_DETAIL_FE64(a, x, ...) a(x) ENGINE_JSON_DETAIL_EXPAND(ENGINE_JSON_DETAIL_FE63(a, __VA_ARGS__))
