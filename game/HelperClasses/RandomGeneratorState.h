#pragma once
// The whole state of the engine's process-wide generator, held by whoever owns
// a stream of repeatable draws (the board's AI state, the run state of a save).
// Copied by value; 16 bytes.
#include <cstdint>

#include "engine/core/Random.h"
#include "engine/io/Json.h"

namespace virel {

struct RandomGeneratorState {
    std::int32_t s0 = 0;
    std::int32_t s1 = 0;
    std::int32_t s2 = 0;
    std::int32_t s3 = 0;

    static RandomGeneratorState FromEngine(const engine::Random::State& state) {
        return RandomGeneratorState{state.s0, state.s1, state.s2, state.s3};
    }
    engine::Random::State ToEngine() const { return engine::Random::State{s0, s1, s2, s3}; }

    friend bool operator==(const RandomGeneratorState&, const RandomGeneratorState&) = default;
};

ENGINE_JSON_FIELDS(RandomGeneratorState, s0, s1, s2, s3)

static_assert(sizeof(RandomGeneratorState) == 16);

} // namespace virel
