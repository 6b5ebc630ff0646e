#pragma once
// Pseudo-random numbers.
//
// engine::Random is the process-wide generator (main thread only): xorshift128,
// whose whole state is four 32-bit words that can be read and written, so a
// caller can keep its own state and swap it in for a draw. The same state
// always gives the same draws, on every machine.
//
// engine::SeededRandom is a general-purpose generator object (xoshiro128**)
// made from an int seed, whose state can be saved to bytes and restored.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

class Random {
public:
    struct State {
        std::int32_t s0 = 0;
        std::int32_t s1 = 0;
        std::int32_t s2 = 0;
        std::int32_t s3 = 0;
        friend bool operator==(const State&, const State&) = default;
    };

    static State state();
    static void SetState(const State& state);
    // The state that seeding with `seed` produces; the same seed, the same state.
    static void InitState(int seed);
    static State StateForSeed(int seed);

    // [minInclusive, maxExclusive) when max > min; min when they are equal;
    // (max, min] when max < min. Every call advances the state by one step.
    static int Range(int minInclusive, int maxExclusive);
    // [minInclusive, maxInclusive], both ends possible.
    static float Range(float minInclusive, float maxInclusive);
    // [0, 1], both ends possible.
    static float value();

    // One step of the generator over a given state: the raw 32-bit output.
    static std::uint32_t Next(State& state);
};

class SeededRandom {
public:
    static constexpr std::size_t kStateBytes = 16;

    explicit SeededRandom(int seed);

    // [0, 2147483647).
    int Next();
    // [0, maxExclusive); 0 when maxExclusive is 0 or less (a negative bound is logged).
    int Next(int maxExclusive);
    // [minInclusive, maxExclusive); min when the bounds are equal (min > max is logged and gives min).
    int Next(int minInclusive, int maxExclusive);
    // [0, 1).
    double NextDouble();

    // The full state, 16 bytes little-endian.
    std::vector<std::uint8_t> SaveState() const;
    // A generator that continues the saved sequence; nullopt (logged) when the bytes are no saved state.
    static std::optional<SeededRandom> FromState(std::span<const std::uint8_t> bytes);

    friend bool operator==(const SeededRandom&, const SeededRandom&) = default;

private:
    SeededRandom() = default;
    std::uint32_t NextWord();
    std::array<std::uint32_t, 4> _s{};
};

} // namespace engine
