#pragma once
// How much more the computer's throws scatter, in degrees, when the player
// chose the easy accuracy. Designer data; these are a new asset's values.
namespace virel {

struct DifficultySettings {
    float AddedMinimumAccuracy = 2.0f;
    float AddedMaximumAccuracy = 3.0f;
};

} // namespace virel
