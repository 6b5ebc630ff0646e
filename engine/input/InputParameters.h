#pragma once
// The "processors" and "interactions" texts of an action description, and the
// path of a composite: a comma-separated list of names, each with optional
// parameters, "StickDeadzone,ScaleVector2(x=2,y=0.5)".
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

struct InputParameter {
    std::string name;
    std::string value;
};

struct InputNamedItem {
    std::string name;
    std::vector<InputParameter> parameters;
    // The item as written, for messages.
    std::string text;
};

class InputParameters {
public:
    // False, with a message in *error, when the text cannot be read; an empty text is an empty list.
    static bool ParseList(std::string_view text, std::vector<InputNamedItem>& out, std::string* error = nullptr);

    // Values: numbers ("2", "-0.25", "1e-3"), booleans ("true"/"false", read as 1/0 too).
    static bool ParseFloat(std::string_view text, float& out);
    static bool ParseInt(std::string_view text, int& out);
    static bool ParseBool(std::string_view text, bool& out);

    // For SetParameter implementations: when `name` is `field` (case-insensitive),
    // reads `value` into `target` and sets *handled; the result says whether it read.
    template <typename T>
    static bool Assign(std::string_view name, std::string_view value, std::string_view field, T& target, bool& handled);
};

template <typename T>
bool InputParameters::Assign(std::string_view name, std::string_view value, std::string_view field, T& target, bool& handled) {
    if (handled || name.size() != field.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if ((name[i] | 0x20) != (field[i] | 0x20)) {
            return false;
        }
    }
    handled = true;
    if constexpr (std::is_same_v<T, bool>) {
        return ParseBool(value, target);
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        int number = 0;
        if (!ParseInt(value, number)) {
            return false;
        }
        target = static_cast<T>(number);
        return true;
    } else {
        return ParseFloat(value, target);
    }
}

} // namespace engine
