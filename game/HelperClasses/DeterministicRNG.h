#pragma once
// Repeatable draws from a generator state the caller owns. A draw swaps the
// caller's state into the engine's process-wide generator, draws once, stores
// the advanced state back and puts the generator's own state back, so other
// users of the process-wide generator see no change. Main thread only.
#include <vector>

#include "game/HelperClasses/RandomGeneratorState.h"

namespace virel {

class DeterministicRNG {
public:
    // The state that seeding the process-wide generator with `seed` produces.
    static RandomGeneratorState CreateRandomState(int seed);
    // From the local wall clock: 100 ns ticks since year 1, modulo 2147483647; in [0, 2147483646].
    static int GetPseudoRandomSeed();
    static int SeedFromTicks(long long ticks);

    // [minInclusive, maxExclusive); the state is advanced.
    static int Range(int minInclusive, int maxExclusive, RandomGeneratorState& state);
    // [minInclusive, maxInclusive], both ends possible; the state is advanced.
    static float Range(float minInclusive, float maxInclusive, RandomGeneratorState& state);

    // Default T for an empty list (no draw); otherwise the element at Range(0, count).
    template <typename T>
    static T RandomItem(const std::vector<T>& list, RandomGeneratorState& state) {
        if (list.empty()) {
            return T{};
        }
        return list[static_cast<std::size_t>(Range(0, static_cast<int>(list.size()), state))];
    }
};

} // namespace virel
