#include "engine/text/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace engine {

namespace {

// Decodes one UTF-8 sequence at `i`; a malformed one yields U+FFFD and consumes one byte.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + static_cast<std::size_t>(length) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(length);
    return cp;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        s = s.substr(1, s.size() - 2);
    }
    return s;
}

bool ParseFloat(std::string_view s, float& out) {
    if (s.empty()) {
        return false;
    }
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool ParseSize(std::string_view value, RichTextStyle& style) {
    value = Unquote(value);
    if (value.empty()) {
        return false;
    }
    float number = 0.0f;
    if (value.back() == '%') {
        if (!ParseFloat(value.substr(0, value.size() - 1), number) || number <= 0.0f) {
            return false;
        }
        style.sizeMode = RichTextStyle::SizeMode::Scale;
        style.sizeValue = number / 100.0f;
        return true;
    }
    if (value.size() > 2 && Lower(value.substr(value.size() - 2)) == "em") {
        if (!ParseFloat(value.substr(0, value.size() - 2), number) || number <= 0.0f) {
            return false;
        }
        style.sizeMode = RichTextStyle::SizeMode::Scale;
        style.sizeValue = number;
        return true;
    }
    if (value.size() > 2 && Lower(value.substr(value.size() - 2)) == "px") {
        value.remove_suffix(2);
    }
    const bool relative = value.front() == '+' || value.front() == '-';
    if (!ParseFloat(value.front() == '+' ? value.substr(1) : value, number)) {
        return false;
    }
    if (relative) {
        style.sizeMode = RichTextStyle::SizeMode::Offset;
        style.sizeValue = number;
        return true;
    }
    if (number <= 0.0f) {
        return false;
    }
    style.sizeMode = RichTextStyle::SizeMode::Absolute;
    style.sizeValue = number;
    return true;
}

// The name of <sprite name="x">, also written name=x, name='x' or with an asset before it
// (<sprite="Icons" name="x">). Empty when the tag names no sprite.
std::string SpriteName(std::string_view attributes) {
    std::size_t i = 0;
    std::string name;
    while (i < attributes.size()) {
        while (i < attributes.size() && std::isspace(static_cast<unsigned char>(attributes[i]))) {
            ++i;
        }
        const std::size_t keyStart = i;
        while (i < attributes.size() && attributes[i] != '=' && !std::isspace(static_cast<unsigned char>(attributes[i]))) {
            ++i;
        }
        const std::string key = Lower(attributes.substr(keyStart, i - keyStart));
        std::string_view value;
        if (i < attributes.size() && attributes[i] == '=') {
            ++i;
            if (i < attributes.size() && (attributes[i] == '"' || attributes[i] == '\'')) {
                const char quote = attributes[i];
                const std::size_t close = attributes.find(quote, i + 1);
                if (close == std::string_view::npos) {
                    return {};
                }
                value = attributes.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                // Unquoted, a value is a plain name; anything else means the tag is not one.
                const std::size_t valueStart = i;
                while (i < attributes.size() && !std::isspace(static_cast<unsigned char>(attributes[i]))) {
                    const unsigned char c = static_cast<unsigned char>(attributes[i]);
                    if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') {
                        return {};
                    }
                    ++i;
                }
                value = attributes.substr(valueStart, i - valueStart);
            }
        } else if (key.empty()) {
            ++i;
            continue;
        }
        if (key == "name") {
            name = std::string(value);
        }
    }
    return name;
}

struct ColorName {
    const char* name;
    Color color;
};

constexpr ColorName kColorNames[] = {
    {"white", Color(1.0f, 1.0f, 1.0f)},    {"black", Color(0.0f, 0.0f, 0.0f)},
    {"red", Color(1.0f, 0.0f, 0.0f)},      {"green", Color(0.0f, 1.0f, 0.0f)},
    {"blue", Color(0.0f, 0.0f, 1.0f)},     {"yellow", Color(1.0f, 1.0f, 0.0f)},
    {"orange", Color(1.0f, 0.5f, 0.0f)},   {"purple", Color(0.63f, 0.12f, 0.94f)},
    {"grey", Color(0.5f, 0.5f, 0.5f)},     {"gray", Color(0.5f, 0.5f, 0.5f)},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace

float RichTextStyle::SizeFor(float base) const {
    switch (sizeMode) {
    case SizeMode::Absolute:
        return sizeValue;
    case SizeMode::Scale:
        return base * sizeValue;
    case SizeMode::Offset:
        return std::max(1.0f, base + sizeValue);
    case SizeMode::Base:
        break;
    }
    return base;
}

bool RichText::ParseColor(std::string_view value, Color& out) {
    value = Unquote(value);
    if (value.empty()) {
        return false;
    }
    if (value.front() != '#') {
        const std::string name = Lower(value);
        for (const ColorName& entry : kColorNames) {
            if (name == entry.name) {
                out = entry.color;
                return true;
            }
        }
        return false;
    }
    const std::string_view hex = value.substr(1);
    for (char c : hex) {
        if (HexDigit(c) < 0) {
            return false;
        }
    }
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (hex.size() == 3 || hex.size() == 4) {
        for (std::size_t k = 0; k < hex.size(); ++k) {
            channels[k] = static_cast<float>(HexDigit(hex[k]) * 17) / 255.0f;
        }
    } else if (hex.size() == 6 || hex.size() == 8) {
        for (std::size_t k = 0; k < hex.size() / 2; ++k) {
            channels[k] = static_cast<float>(HexDigit(hex[2 * k]) * 16 + HexDigit(hex[2 * k + 1])) / 255.0f;
        }
    } else {
        return false;
    }
    out = Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

RichText RichText::Parse(std::string_view utf8, bool readTags, bool bold) {
    RichText result;
    result.text.reserve(utf8.size());
    result.source.reserve(utf8.size());
    result.style.reserve(utf8.size());

    int boldDepth = 0;
    std::vector<Color> colors;
    std::vector<RichTextStyle> sizes;

    int current = -1;  // the style of plain characters until the next tag changes it
    auto styleIndex = [&](const std::string& sprite) {
        if (sprite.empty() && current >= 0) {
            return static_cast<std::uint16_t>(current);
        }
        RichTextStyle style;
        style.bold = bold || boldDepth > 0;
        if (!colors.empty()) {
            style.hasColor = true;
            style.color = colors.back();
        }
        if (!sizes.empty()) {
            style.sizeMode = sizes.back().sizeMode;
            style.sizeValue = sizes.back().sizeValue;
        }
        style.sprite = sprite;
        for (std::size_t k = 0; k < result.styles.size(); ++k) {
            if (result.styles[k] == style) {
                if (sprite.empty()) {
                    current = static_cast<int>(k);
                }
                return static_cast<std::uint16_t>(k);
            }
        }
        // Past the index range every further style reuses the last: a text with 65,536
        // distinct styles is not one a screen shows.
        if (result.styles.size() >= 0xFFFF) {
            return static_cast<std::uint16_t>(result.styles.size() - 1);
        }
        result.styles.push_back(style);
        if (sprite.empty()) {
            current = static_cast<int>(result.styles.size() - 1);
        }
        return static_cast<std::uint16_t>(result.styles.size() - 1);
    };
    auto append = [&](char32_t cp, std::size_t at, const std::string& sprite) {
        result.text.push_back(cp);
        result.source.push_back(static_cast<int>(at));
        result.style.push_back(styleIndex(sprite));
    };
    // Reads the tag between '<' and '>'; false leaves it to be shown as text.
    auto readTag = [&](std::string_view body, std::size_t at) {
        current = -1;
        body = Trim(body);
        const std::string lower = Lower(body);
        if (lower == "b") {
            ++boldDepth;
            return true;
        }
        if (lower == "/b") {
            boldDepth = std::max(0, boldDepth - 1);
            return true;
        }
        if (lower == "/color") {
            if (!colors.empty()) {
                colors.pop_back();
            }
            return true;
        }
        if (lower == "/size") {
            if (!sizes.empty()) {
                sizes.pop_back();
            }
            return true;
        }
        if (lower.rfind("color=", 0) == 0) {
            Color color;
            if (!ParseColor(body.substr(6), color)) {
                return false;
            }
            colors.push_back(color);
            return true;
        }
        if (lower.rfind("size=", 0) == 0) {
            RichTextStyle size;
            if (!ParseSize(body.substr(5), size)) {
                return false;
            }
            sizes.push_back(size);
            return true;
        }
        if (lower.rfind("sprite", 0) == 0 && (lower.size() == 6 || lower[6] == ' ' || lower[6] == '=')) {
            const std::string name = SpriteName(body.substr(6));
            if (name.empty()) {
                return false;
            }
            append(kSpriteCharacter, at, name);
            return true;
        }
        return false;
    };

    std::size_t i = 0;
    while (i < utf8.size()) {
        if (readTags && utf8[i] == '<') {
            const std::size_t close = utf8.find('>', i + 1);
            const std::size_t nextOpen = utf8.find('<', i + 1);
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close) &&
                readTag(utf8.substr(i + 1, close - i - 1), i)) {
                i = close + 1;
                continue;
            }
        }
        const std::size_t at = i;
        char32_t cp = DecodeUtf8(utf8, i);
        if (cp == U'\t') {
            cp = U' ';
        } else if (cp == U'\u2028') {
            cp = U'\n';
        } else if ((cp < 0x20 && cp != U'\n') || cp == 0x7F) {
            continue;
        }
        append(cp, at, std::string());
    }
    return result;
}

} // namespace engine
