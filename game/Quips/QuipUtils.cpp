/*
 * Hashes a text by its UTF-16 code units. ToUtf16 first decodes the UTF-8 bytes into units, then
 * GetStableHashCode mixes them with fixed constants. Since the keys are saved, a change to the
 * decoding or the constants would cut old keys off from their facts.
 */
#include "game/Quips/QuipUtils.h"

#include <vector>

namespace virel {

namespace {

// The text as UTF-16 code units; a malformed byte counts as one unit of its own value.
std::vector<std::uint16_t> ToUtf16(std::string_view text) {
    std::vector<std::uint16_t> units;
    units.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::uint32_t code = lead;
        size_t length = 1;
        if (lead >= 0xF0 && i + 3 < text.size()) {
            code = ((lead & 0x07u) << 18) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 12) |
                   ((static_cast<unsigned char>(text[i + 2]) & 0x3Fu) << 6) |
                   (static_cast<unsigned char>(text[i + 3]) & 0x3Fu);
            length = 4;
        } else if (lead >= 0xE0 && i + 2 < text.size()) {
            code = ((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                   (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            length = 3;
        } else if (lead >= 0xC0 && i + 1 < text.size()) {
            code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            length = 2;
        }
        // Code points above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
        // gives 0xD83D and 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            units.push_back(static_cast<std::uint16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(code));
        }
        i += length;
    }
    return units;
}

} // namespace

int QuipUtils::GetStableHashCode(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const std::vector<std::uint16_t> units = ToUtf16(text);
    std::uint32_t a = 5381;
    std::uint32_t b = 5381;
    for (size_t i = 0; i < units.size(); i += 2) {
        if (units[i] == 0) {
            break;
        }
        a = (a * 33u) ^ units[i];
        // With an odd number of units the second accumulator misses the last step: for "a", a
        // becomes 177573 ^ 97 = 177604 while b stays 5381.
        if (i + 1 >= units.size() || units[i + 1] == 0) {
            break;
        }
        b = (b * 33u) ^ units[i + 1];
    }
    // The unsigned arithmetic wraps modulo 2^32, where signed overflow would be undefined. For "a"
    // the result is 372029373; sums of 2^31 and above come out negative.
    return static_cast<int>(a + b * 1566083941u);
}

} // namespace virel
