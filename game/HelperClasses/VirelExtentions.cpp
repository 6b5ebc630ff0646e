/*
 * Implements the string helpers and the hierarchy path. Camel-case splitting and the
 * case-insensitive prefix test first decode UTF-8 into code points, so a letter of several bytes
 * is judged as one unit. Their letter tests share a single locale facet, looked up on first need.
 * Splitting on separators and the case-sensitive prefix test compare raw bytes instead.
 */
#include "game/HelperClasses/VirelExtentions.h"

#include <cwctype>
#include <locale>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/text/Utf8.h"

namespace virel {

namespace {

// Unicode letter classes come from the C.UTF-8 locale when the system has it, else ASCII only.
const std::ctype<wchar_t>* UnicodeClasses() {
    static const std::ctype<wchar_t>* facet = []() -> const std::ctype<wchar_t>* {
        try {
            // Throws when the system lacks the locale, which the catch turns into null. It is
            // static because the facet stays valid only while a locale holding it exists.
            static const std::locale utf8("C.UTF-8");
            return &std::use_facet<std::ctype<wchar_t>>(utf8);
        } catch (const std::exception&) {
            return nullptr;
        }
    }();
    return facet;
}

bool IsLower(char32_t c) {
    if (c < 0x80) {
        return c >= 'a' && c <= 'z';
    }
    const std::ctype<wchar_t>* facet = UnicodeClasses();
    // Without the facet, every non-ASCII character counts as not lower-case.
    return facet != nullptr && facet->is(std::ctype_base::lower, static_cast<wchar_t>(c));
}

char32_t ToLower(char32_t c) {
    if (c < 0x80) {
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    }
    const std::ctype<wchar_t>* facet = UnicodeClasses();
    return facet != nullptr ? static_cast<char32_t>(facet->tolower(static_cast<wchar_t>(c))) : c;
}

// UTF-8 to code points; a malformed byte stands for itself.
std::u32string Decode(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        if (b >= 0xF0 && b < 0xF8) {
            extra = 3;
        } else if (b >= 0xE0 && b < 0xF0) {
            extra = 2;
        } else if (b >= 0xC0 && b < 0xE0) {
            extra = 1;
        }
        // A sequence cut off by the end of the text falls back to its lead byte alone, which also
        // keeps text[i + k] in bounds.
        if (i + extra >= text.size()) {
            extra = 0;
        }
        // The shifted mask strips the length bits of the lead byte. For C3 A9, C3 & 1F is 3, and 3
        // << 6 | 29 gives E9.
        char32_t c = extra == 0 ? b : static_cast<char32_t>(b & (0x3F >> extra));
        bool ok = true;
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(b);
            // Only the lead byte is consumed, so the bytes after it are decoded afresh.
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

std::string EncodeAll(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        engine::Utf8::Append(c, out);
    }
    return out;
}

} // namespace

std::string VirelExtentions::SplitCamelCase(std::string_view text) {
    const std::u32string input = Decode(text);
    // Two passes, each a left-to-right scan of non-overlapping matches, as a
    // regular-expression replace would make them.
    // Pass 1: (not lower)(not lower, lower) -> "$1 $2".
    std::u32string first;
    for (std::size_t i = 0; i < input.size();) {
        // In "HTMLParser" the first match is L, P, a, which becomes "L Pa". Skipping all three
        // loses nothing, since the third is lower-case and cannot start another match.
        if (i + 2 < input.size() && !IsLower(input[i]) && !IsLower(input[i + 1]) && IsLower(input[i + 2])) {
            first.push_back(input[i]);
            first.push_back(U' ');
            first.push_back(input[i + 1]);
            first.push_back(input[i + 2]);
            i += 3;
        } else {
            first.push_back(input[i]);
            ++i;
        }
    }
    // Pass 2: (lower)(not lower) -> "$1 $2".
    std::u32string second;
    for (std::size_t i = 0; i < first.size();) {
        // Anything that is not a lower-case letter counts here, digits included: "Level2" becomes
        // "Level 2".
        if (i + 1 < first.size() && IsLower(first[i]) && !IsLower(first[i + 1])) {
            second.push_back(first[i]);
            second.push_back(U' ');
            second.push_back(first[i + 1]);
            i += 2;
        } else {
            second.push_back(first[i]);
            ++i;
        }
    }
    return EncodeAll(second);
}

std::vector<std::string> VirelExtentions::Split(std::string_view text, char separator) {
    return Split(text, std::string_view(&separator, 1));
}

std::vector<std::string> VirelExtentions::Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    // An empty separator would be found at start each time and the loop below would never advance,
    // so the whole text is the single part.
    if (separator.empty()) {
        if (!text.empty()) {
            parts.emplace_back(text);
        }
        return parts;
    }
    std::size_t start = 0;
    // After a trailing separator start equals the text size; that last pass finds nothing, adds no
    // part and breaks. ",a,,b" gives "a" and "b".
    while (start <= text.size()) {
        const std::size_t found = text.find(separator, start);
        const std::size_t stop = found == std::string_view::npos ? text.size() : found;
        if (stop > start) {
            parts.emplace_back(text.substr(start, stop - start));
        }
        if (found == std::string_view::npos) {
            break;
        }
        start = found + separator.size();
    }
    return parts;
}

bool VirelExtentions::StartsWith(std::string_view st, std::string_view value, bool ignoreCase) {
    if (!ignoreCase) {
        // substr stops at the end of st, so a text shorter than value simply compares unequal.
        return st.substr(0, value.size()) == value;
    }
    const std::u32string text = Decode(st);
    const std::u32string prefix = Decode(value);
    if (prefix.size() > text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Case is folded one code point at a time, so spellings of different length never match.
        if (ToLower(text[i]) != ToLower(prefix[i])) {
            return false;
        }
    }
    return true;
}

std::string VirelExtentions::GetPath(const engine::Transform* transform) {
    if (transform == nullptr) {
        return std::string();
    }
    std::string path = "/" + transform->gameObject()->name();
    // Walks up towards the root, putting each ancestor's name in front, so the root ends up first.
    for (const engine::Transform* t = transform->parent(); t != nullptr; t = t->parent()) {
        path = "/" + t->gameObject()->name() + path;
    }
    return path;
}

} // namespace virel
