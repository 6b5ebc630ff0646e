#pragma once
// An order-sensitive 32-bit hash combiner for simulated board states. The
// seed is fixed so that a planning run repeats exactly from run to run.
#include <cstdint>

namespace virel {

class StateHash {
public:
    static constexpr std::uint32_t kSeed = 0x9E3779B9u;

    void Add(std::uint32_t value) {
        // Murmur3's finaliser spreads the value before it is folded in by position.
        value ^= value >> 16;
        value *= 0x85EBCA6Bu;
        value ^= value >> 13;
        value *= 0xC2B2AE35u;
        value ^= value >> 16;
        _hash = (_hash ^ value) * 0x01000193u + 0x7F4A7C15u;
    }
    void Add(int value) { Add(static_cast<std::uint32_t>(value)); }
    void Add(bool value) { Add(value ? 1u : 0u); }

    std::uint32_t Value() const { return _hash; }

private:
    std::uint32_t _hash = kSeed;
};

} // namespace virel
