#pragma once
// A snapshot of the state an animator layer is in.
#include <string_view>

namespace engine {

struct AnimatorStateInfo {
    int fullPathHash = 0;   // hash of "Base Layer." + state name
    int shortNameHash = 0;  // hash of the state name
    // Seconds in the state over the clip length; grows past 1 (one per loop).
    float normalizedTime = 0.0f;
    float length = 0.0f;  // clip seconds
    float speed = 1.0f;
    bool loop = false;

    // The state's short name or full path.
    bool IsName(std::string_view name) const;
};

} // namespace engine
