#include "game/HelperClasses/RandomExtensions.h"

namespace virel {

float RandomExtensions::GetRandomRange(engine::SeededRandom& random, float min, float max) {
    const float d = static_cast<float>(random.NextDouble());
    return (max - min) * d + min;
}

int RandomExtensions::GetRandomRange(engine::SeededRandom& random, int min, int max) {
    if (min == max) {
        return min;
    }
    return random.Next(min, max);
}

std::vector<std::uint8_t> RandomExtensions::Save(const engine::SeededRandom& random) { return random.SaveState(); }

engine::SeededRandom RandomExtensions::Restore(const RandomState& state) {
    if (auto restored = engine::SeededRandom::FromState(state.State)) {
        return *restored;
    }
    return engine::SeededRandom(0);
}

} // namespace virel
