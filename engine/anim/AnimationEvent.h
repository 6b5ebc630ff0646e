#pragma once
// An event placed on a state's clip at a time: the name of the function to call
// on the animated object and one optional argument of each kind.
#include <string>

#include "engine/anim/AnimatorStateInfo.h"

namespace engine {

struct AnimationEvent {
    float time = 0.0f;  // clip seconds
    std::string functionName;
    std::string stringParameter;
    int intParameter = 0;
    float floatParameter = 0.0f;
    // The state the event fired in (set on delivery).
    AnimatorStateInfo animatorStateInfo;
};

} // namespace engine
