#pragma once
// The framework logger. Every line starts with the current frame number, then
// the caller's items joined by single blanks; a missing item (null pointer,
// destroyed object, empty optional) is written "Null". When the last item is an
// engine object it also becomes the line's context.
//
//     D::Error(LogFilters::KibraCommon, "Service is null!", typeid(BoardManager));
//     -> "7 KIBRA_COMMON: Service is null! virel::BoardManager"
//
// Items may be text, numbers, bools ("True"/"False"), enums (their ToString(e)
// when one is found by argument lookup, else their number), engine objects by
// pointer or Ref, std::optional, types (std::type_info), glm vectors, and any
// type with a ToString() member, a ToString(x) function or an operator<<.
#include <charconv>
#include <chrono>
#include <concepts>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "kestrel/core/TypeName.h"

namespace kestrel {

// One item of a line in text form. Strings are viewed, not copied.
struct LogArg {
    std::string_view view;
    std::string owned;
    bool useOwned = false;
    bool missing = false;
    const engine::Object* object = nullptr;

    std::string_view text() const { return useOwned ? std::string_view(owned) : view; }
};

// One entry of the in-memory history.
struct LogItem {
    engine::LogType type = engine::LogType::Log;
    std::string message;
    std::string stack;
    float time = 0.0f;
};

namespace log_detail {

LogArg Missing();
LogArg Owned(std::string text);
LogArg View(std::string_view text);
LogArg FromObject(const engine::Object* object);
LogArg FromType(const std::type_info& type);
std::string FloatText(double value, bool singlePrecision);

template <typename T>
concept HasMemberToString = requires(const T& value) {
    { value.ToString() } -> std::convertible_to<std::string>;
};
template <typename T>
concept HasFreeToString = requires(const T& value) {
    { ToString(value) } -> std::convertible_to<std::string>;
};
template <typename T>
concept Streamable = requires(std::ostream& out, const T& value) { out << value; };

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<engine::Ref<T>> : std::true_type {};

template <typename T>
LogArg ToArg(const T& item);

template <glm::length_t L, typename V, glm::qualifier Q>
LogArg VectorArg(const glm::vec<L, V, Q>& v) {
    std::string text = "(";
    for (glm::length_t i = 0; i < L; ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += ToArg(v[i]).text();
    }
    text += ")";
    return Owned(std::move(text));
}

template <typename T>
struct IsGlmVec : std::false_type {};
template <glm::length_t L, typename V, glm::qualifier Q>
struct IsGlmVec<glm::vec<L, V, Q>> : std::true_type {};

template <typename T>
LogArg ToArg(const T& item) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, std::nullptr_t> || std::is_same_v<U, std::nullopt_t>) {
        return Missing();
    } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
        return item == nullptr ? Missing() : View(item);
    } else if constexpr (std::is_array_v<U> && std::is_same_v<std::remove_extent_t<U>, char>) {
        return View(std::string_view(item));
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
        return View(std::string_view(item));
    } else if constexpr (std::is_same_v<U, bool>) {
        return View(item ? "True" : "False");
    } else if constexpr (std::is_same_v<U, char>) {
        return Owned(std::string(1, item));
    } else if constexpr (std::is_integral_v<U>) {
        return Owned(std::to_string(item));
    } else if constexpr (std::is_floating_point_v<U>) {
        return Owned(FloatText(static_cast<double>(item), std::is_same_v<U, float>));
    } else if constexpr (std::is_enum_v<U>) {
        if constexpr (HasFreeToString<U>) {
            return Owned(std::string(ToString(item)));
        } else {
            return Owned(std::to_string(static_cast<std::underlying_type_t<U>>(item)));
        }
    } else if constexpr (std::is_pointer_v<U>) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<U>>;
        if (item == nullptr) {
            return Missing();
        }
        if constexpr (std::is_base_of_v<engine::Object, Pointee>) {
            return FromObject(item);
        } else if constexpr (std::is_polymorphic_v<Pointee>) {
            // An interface pointer may still name an engine object.
            if (const auto* object = dynamic_cast<const engine::Object*>(item)) {
                return FromObject(object);
            }
            return ToArg(*item);
        } else if constexpr (std::is_void_v<Pointee>) {
            std::ostringstream out;
            out << item;
            return Owned(out.str());
        } else {
            return ToArg(*item);
        }
    } else if constexpr (IsRef<U>::value) {
        return ToArg(item.get());
    } else if constexpr (IsOptional<U>::value) {
        return item.has_value() ? ToArg(*item) : Missing();
    } else if constexpr (std::is_same_v<U, std::type_info>) {
        return FromType(item);
    } else if constexpr (std::is_same_v<U, std::type_index>) {
        return Owned(DemangledName(item.name()));
    } else if constexpr (std::is_base_of_v<engine::Object, U>) {
        return FromObject(&item);
    } else if constexpr (IsGlmVec<U>::value) {
        return VectorArg(item);
    } else if constexpr (HasMemberToString<U>) {
        return Owned(std::string(item.ToString()));
    } else if constexpr (HasFreeToString<U>) {
        return Owned(std::string(ToString(item)));
    } else if constexpr (Streamable<U>) {
        std::ostringstream out;
        out << item;
        return Owned(out.str());
    } else {
        static_assert(sizeof(U) == 0, "D: this item type has no text form");
    }
}

} // namespace log_detail

class D {
public:
    template <typename... Items>
    static void Log(const Items&... items) {
        Write(engine::LogType::Log, {log_detail::ToArg(items)...});
    }
    template <typename... Items>
    static void Warn(const Items&... items) {
        Write(engine::LogType::Warning, {log_detail::ToArg(items)...});
    }
    template <typename... Items>
    static void Error(const Items&... items) {
        Write(engine::LogType::Error, {log_detail::ToArg(items)...});
    }

    // Complains at error level on every call once the local date and time is past `deadline`.
    static void TimeBomb(std::chrono::local_seconds deadline, std::string_view message);

    // Shaped like an engine log listener; feeds the in-memory history.
    static void HandleMessageReceived(const std::string& message, const std::string& stackTrace, engine::LogType type);
    // Safe from any thread.
    static void AddLog(engine::LogType type, const std::string& message, const std::string& stackTrace);
    // A copy of the history, taken under its lock.
    static std::vector<LogItem> logs();
    static void ClearLogs();

    // The text a line with these items would have, frame number first.
    static std::string Format(std::initializer_list<LogArg> items);

private:
    static void Write(engine::LogType type, std::initializer_list<LogArg> items);
};

} // namespace kestrel
