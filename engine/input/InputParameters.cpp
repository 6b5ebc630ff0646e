/*
 * Splits a description text into named items with name=value parameters, and reads single values
 * as float, int or bool. ParseList finds the commas outside parentheses and hands each trimmed
 * entry to ParseItem, which takes it apart; values stay text until a caller asks for a type. The
 * value readers leave their output untouched when they fail, so a default set beforehand survives.
 */
#include "engine/input/InputParameters.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

std::string_view Trim(std::string_view text) {
    // The cast matters: isspace is undefined for a negative char, which non-ASCII bytes can be.
    // The other character tests here cast for the same reason.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsName(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '-') {
            return false;
        }
    }
    return true;
}

// Expects trimmed, non-empty text, as ParseList passes it. On failure the item may be partly
// filled and is dropped by the caller.
bool ParseItem(std::string_view text, InputNamedItem& item, std::string* error) {
    item.text = std::string(text);
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos) {
        if (!IsName(text)) {
            if (error != nullptr) {
                *error = "'" + std::string(text) + "' is not a name";
            }
            return false;
        }
        item.name = std::string(text);
        return true;
    }
    // Also refuses text after the parameters, as in "Hold(duration=1)x".
    if (text.back() != ')') {
        if (error != nullptr) {
            *error = "'" + std::string(text) + "' lacks its closing parenthesis";
        }
        return false;
    }
    const std::string_view name = Trim(text.substr(0, open));
    if (!IsName(name)) {
        if (error != nullptr) {
            *error = "'" + std::string(text) + "' has no name before its parameters";
        }
        return false;
    }
    item.name = std::string(name);
    // Drops the name and both parentheses: "Hold(duration=0.5)" has 18 characters and '(' at 4,
    // leaving 18 - 4 - 2 = 12, "duration=0.5".
    std::string_view inside = text.substr(open + 1, text.size() - open - 2);
    // Ends once only blanks remain, so "Hold()" has no parameters and a comma after the last one
    // is accepted.
    while (!Trim(inside).empty()) {
        const std::size_t comma = inside.find(',');
        const std::string_view entry = Trim(inside.substr(0, comma));
        inside = comma == std::string_view::npos ? std::string_view() : inside.substr(comma + 1);
        // Splits at the first '=', so a further one belongs to the value.
        const std::size_t equals = entry.find('=');
        const std::string_view key = Trim(entry.substr(0, equals));
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : Trim(entry.substr(equals + 1));
        if (equals == std::string_view::npos || !IsName(key) || value.empty()) {
            if (error != nullptr) {
                *error = "parameter '" + std::string(entry) + "' of '" + item.name + "' is not name=value";
            }
            return false;
        }
        item.parameters.push_back({std::string(key), std::string(value)});
    }
    return true;
}

} // namespace

// Entries read before a failure stay in out, so its content counts only when the result is true.
bool InputParameters::ParseList(std::string_view text, std::vector<InputNamedItem>& out, std::string* error) {
    text = Trim(text);
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // A made-up comma past the end closes the last entry, so it needs no code of its own. With
        // a parenthesis still open it is ignored, and the depth check after the loop reports the
        // error.
        const char c = i < text.size() ? text[i] : ',';
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth < 0) {
                if (error != nullptr) {
                    *error = "unbalanced ')' in '" + std::string(text) + "'";
                }
                return false;
            }
        } else if (c == ',' && depth == 0) {
            const std::string_view entry = Trim(text.substr(start, i - start));
            start = i + 1;
            if (entry.empty()) {
                if (i == text.size() && out.empty() && text.empty()) {
                    return true;
                }
                if (error != nullptr) {
                    *error = "empty entry in '" + std::string(text) + "'";
                }
                return false;
            }
            InputNamedItem item;
            if (!ParseItem(entry, item, error)) {
                return false;
            }
            out.push_back(std::move(item));
        }
    }
    if (depth != 0) {
        if (error != nullptr) {
            *error = "unbalanced '(' in '" + std::string(text) + "'";
        }
        return false;
    }
    return true;
}

bool InputParameters::ParseFloat(std::string_view text, float& out) {
    bool flag = false;
    // The letter test lets only the words through; "1" and "0" go on to strtof like other numbers.
    if (ParseBool(text, flag) && !text.empty() && std::isalpha(static_cast<unsigned char>(text.front()))) {
        out = flag ? 1.0f : 0.0f;
        return true;
    }
    // strtof needs a terminating null, which a string_view does not promise.
    const std::string copy(Trim(text));
    if (copy.empty()) {
        return false;
    }
    char* end = nullptr;
    const float value = std::strtof(copy.c_str(), &end);
    // The end check refuses leftovers such as "2px"; isfinite refuses "inf", "nan" and overflow
    // such as "1e99".
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

bool InputParameters::ParseInt(std::string_view text, int& out) {
    text = Trim(text);
    bool flag = false;
    if (ParseBool(text, flag)) {
        out = flag ? 1 : 0;
        return true;
    }
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // "2.5" stops at the point and fails here, as does a number too large for int.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return false;
    }
    out = value;
    return true;
}

bool InputParameters::ParseBool(std::string_view text, bool& out) {
    text = Trim(text);
    // Only the text is lowered, so word must be given in lower case.
    auto is = [text](std::string_view word) {
        if (text.size() != word.size()) {
            return false;
        }
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) {
                return false;
            }
        }
        return true;
    };
    if (is("true") || text == "1") {
        out = true;
        return true;
    }
    if (is("false") || text == "0") {
        out = false;
        return true;
    }
    return false;
}

} // namespace engine
