#pragma once
// Range draws over a general-purpose generator, and saving and restoring one.
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"
#include "game/HelperClasses/RandomState.h"

namespace virel {

class RandomExtensions {
public:
    // (max - min) x d + min in single precision, d the generator's next double in [0, 1).
    static float GetRandomRange(engine::SeededRandom& random, float min, float max);
    // min without drawing when the bounds are equal; otherwise the generator's next int in [min, max).
    static int GetRandomRange(engine::SeededRandom& random, int min, int max);

    static std::vector<std::uint8_t> Save(const engine::SeededRandom& random);
    // A generator continuing the saved sequence; bytes that hold no saved state are
    // logged and give a generator seeded with 0.
    static engine::SeededRandom Restore(const RandomState& state);
};

} // namespace virel
