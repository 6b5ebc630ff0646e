#include "game/HelperClasses/MatchSeed.h"

#include <cstdint>

#include "engine/core/Random.h"
#include "game/HelperClasses/DeterministicRNG.h"

namespace virel {

namespace {

struct SeedState {
    std::optional<int> fixed;
    std::optional<int> current;
};

SeedState& State() {
    static SeedState state;
    return state;
}

int PickSeed() {
    const SeedState& state = State();
    return state.fixed ? *state.fixed : DeterministicRNG::GetPseudoRandomSeed();
}

// One round of a 32-bit finalizer, so that neighbouring seeds and streams spread apart.
int Derive(int seed, std::uint32_t stream) {
    std::uint32_t x = static_cast<std::uint32_t>(seed) ^ (stream * 0x9E3779B9u);
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return static_cast<int>(x);
}

} // namespace

void MatchSeed::SetFixed(std::optional<int> seed) { State().fixed = seed; }

std::optional<int> MatchSeed::Fixed() { return State().fixed; }

int MatchSeed::BeginMatch() {
    SeedState& state = State();
    const int seed = PickSeed();
    state.current = seed;
    // Unfixed, the process-wide generator keeps its own clock-seeded stream.
    if (state.fixed) {
        engine::Random::InitState(seed);
    }
    return seed;
}

int MatchSeed::Current() {
    const SeedState& state = State();
    return state.current ? *state.current : PickSeed();
}

int MatchSeed::BallSeed(int matchSeed) { return Derive(matchSeed, 1u); }

int MatchSeed::ComputerSeed(int matchSeed) { return Derive(matchSeed, 2u); }

} // namespace virel
