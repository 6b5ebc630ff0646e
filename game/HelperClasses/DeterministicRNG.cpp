#include "game/HelperClasses/DeterministicRNG.h"

#include "kestrel/core/LocalClock.h"

namespace virel {

namespace {

// Holds the caller's state in the process-wide generator for one draw.
class StateSwap {
public:
    explicit StateSwap(RandomGeneratorState& state) : _state(state), _saved(engine::Random::state()) {
        engine::Random::SetState(state.ToEngine());
    }
    ~StateSwap() {
        _state = RandomGeneratorState::FromEngine(engine::Random::state());
        engine::Random::SetState(_saved);
    }
    StateSwap(const StateSwap&) = delete;
    StateSwap& operator=(const StateSwap&) = delete;

private:
    RandomGeneratorState& _state;
    engine::Random::State _saved;
};

} // namespace

RandomGeneratorState DeterministicRNG::CreateRandomState(int seed) {
    const engine::Random::State saved = engine::Random::state();
    engine::Random::InitState(seed);
    const RandomGeneratorState result = RandomGeneratorState::FromEngine(engine::Random::state());
    engine::Random::SetState(saved);
    return result;
}

int DeterministicRNG::SeedFromTicks(long long ticks) { return static_cast<int>(ticks % 2147483647LL); }

int DeterministicRNG::GetPseudoRandomSeed() { return SeedFromTicks(kestrel::LocalClock::Ticks()); }

int DeterministicRNG::Range(int minInclusive, int maxExclusive, RandomGeneratorState& state) {
    StateSwap swap(state);
    return engine::Random::Range(minInclusive, maxExclusive);
}

float DeterministicRNG::Range(float minInclusive, float maxInclusive, RandomGeneratorState& state) {
    StateSwap swap(state);
    return engine::Random::Range(minInclusive, maxInclusive);
}

} // namespace virel
