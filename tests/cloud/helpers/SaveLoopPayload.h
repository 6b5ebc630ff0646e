#pragma once
// The saves the crash test's child writes: save n has a length and content
// that follow from n alone, so a file read back can be checked whole.
#include <cstdint>
#include <string>
#include <vector>

namespace cloudtest {

inline std::vector<std::uint8_t> SaveLoopPayload(std::uint64_t n) {
    const std::size_t size = 512 + static_cast<std::size_t>((n * 7919) % (64 * 1024 - 512));
    std::vector<std::uint8_t> bytes(size);
    std::uint64_t x = n * 0x9E3779B97F4A7C15ULL + 1;
    for (std::size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        bytes[i] = static_cast<std::uint8_t>(x);
    }
    return bytes;
}

inline constexpr const char* kSequenceKey = "Sequence";

} // namespace cloudtest
