#include "engine/core/Random.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Debug.h"

namespace engine {

namespace {

std::uint32_t U(std::int32_t v) { return static_cast<std::uint32_t>(v); }
std::int32_t S(std::uint32_t v) { return static_cast<std::int32_t>(v); }

Random::State& Global() {
    // Seeded from the clock so that unseeded runs differ, as a player expects.
    static Random::State state = Random::StateForSeed(static_cast<int>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return state;
}

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

// ------------------------------------------------------------------ Random

Random::State Random::StateForSeed(int seed) {
    // Each word from the previous one with the Knuth multiplier, so nearby seeds spread apart.
    State state;
    std::uint32_t w = U(seed);
    state.s0 = S(w);
    w = w * 1812433253u + 1u;
    state.s1 = S(w);
    w = w * 1812433253u + 1u;
    state.s2 = S(w);
    w = w * 1812433253u + 1u;
    state.s3 = S(w);
    return state;
}

Random::State Random::state() { return Global(); }
void Random::SetState(const State& state) { Global() = state; }
void Random::InitState(int seed) { Global() = StateForSeed(seed); }

std::uint32_t Random::Next(State& state) {
    std::uint32_t t = U(state.s0);
    const std::uint32_t s = U(state.s3);
    t ^= t << 11;
    t ^= t >> 8;
    state.s0 = state.s1;
    state.s1 = state.s2;
    state.s2 = state.s3;
    state.s3 = S(t ^ s ^ (s >> 19));
    return U(state.s3);
}

int Random::Range(int minInclusive, int maxExclusive) {
    const std::uint32_t word = Next(Global());
    if (minInclusive == maxExclusive) {
        return minInclusive;
    }
    if (maxExclusive > minInclusive) {
        const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
        return static_cast<int>(minInclusive + static_cast<std::int64_t>(word % span));
    }
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(minInclusive) - maxExclusive);
    return static_cast<int>(minInclusive - static_cast<std::int64_t>(word % span));
}

float Random::value() {
    // 23 bits over 2^23 - 1 steps, so both 0 and 1 are reachable.
    return static_cast<float>(Next(Global()) & 0x7FFFFFu) / 8388607.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = value();
    // This form gives exactly min at t = 0 and exactly max at t = 1.
    const float result = minInclusive * (1.0f - t) + maxInclusive * t;
    const float lo = std::min(minInclusive, maxInclusive);
    const float hi = std::max(minInclusive, maxInclusive);
    return std::clamp(result, lo, hi);
}

// ------------------------------------------------------------- SeededRandom

SeededRandom::SeededRandom(int seed) {
    std::uint64_t x = static_cast<std::uint64_t>(static_cast<std::int64_t>(seed));
    const std::uint64_t a = SplitMix64(x);
    const std::uint64_t b = SplitMix64(x);
    _s = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(b),
          static_cast<std::uint32_t>(b >> 32)};
    if (_s[0] == 0 && _s[1] == 0 && _s[2] == 0 && _s[3] == 0) {
        _s[0] = 1;  // the all-zero state would only ever give zeros
    }
}

std::uint32_t SeededRandom::NextWord() {
    const std::uint32_t result = Rotl(_s[1] * 5u, 7) * 9u;
    const std::uint32_t t = _s[1] << 9;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 11);
    return result;
}

double SeededRandom::NextDouble() {
    // 53 random bits: two words.
    const std::uint64_t high = NextWord() >> 5;  // 27 bits
    const std::uint64_t low = NextWord() >> 6;   // 26 bits
    return static_cast<double>((high << 26) | low) * (1.0 / 9007199254740992.0);
}

int SeededRandom::Next() { return Next(0, 2147483647); }

int SeededRandom::Next(int maxExclusive) {
    if (maxExclusive < 0) {
        Debug::LogError("SeededRandom::Next: the upper bound must not be negative");
        return 0;
    }
    return Next(0, maxExclusive);
}

int SeededRandom::Next(int minInclusive, int maxExclusive) {
    if (minInclusive > maxExclusive) {
        Debug::LogError("SeededRandom::Next: the lower bound is above the upper bound");
        return minInclusive;
    }
    if (minInclusive == maxExclusive) {
        return minInclusive;
    }
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift maps a word onto the span without a division.
    const std::uint64_t offset = (static_cast<std::uint64_t>(NextWord()) * span) >> 32;
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(offset));
}

std::vector<std::uint8_t> SeededRandom::SaveState() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kStateBytes);
    for (std::uint32_t word : _s) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(word >> shift));
        }
    }
    return bytes;
}

std::optional<SeededRandom> SeededRandom::FromState(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != kStateBytes) {
        Debug::LogError("SeededRandom: a saved state has 16 bytes, got " + std::to_string(bytes.size()));
        return std::nullopt;
    }
    SeededRandom random;
    for (std::size_t i = 0; i < 4; ++i) {
        std::uint32_t word = 0;
        for (std::size_t b = 0; b < 4; ++b) {
            word |= static_cast<std::uint32_t>(bytes[i * 4 + b]) << (8 * b);
        }
        random._s[i] = word;
    }
    if (random._s == std::array<std::uint32_t, 4>{}) {
        Debug::LogError("SeededRandom: the all-zero state is not a saved state");
        return std::nullopt;
    }
    return random;
}

} // namespace engine
