#pragma once
// The interactions every description may name:
//   "Press(pressPoint,behavior)"  behavior 0: performs on press, 1: on release, 2: on both
//   "Hold(duration,pressPoint)"   performs once held for `duration` seconds; cancels when let go earlier
// A press point left at 0 takes the default button press point.
#include "engine/input/InputInteraction.h"

namespace engine {

class PressInteraction final : public IInputInteraction {
public:
    enum Behavior { PressOnly = 0, ReleaseOnly = 1, PressAndRelease = 2 };
    float pressPoint = 0.0f;
    int behavior = PressOnly;

    void Process(InputInteractionContext& context) override;
    void Reset() override { _pressed = false; }
    bool SetParameter(std::string_view name, std::string_view value) override;

private:
    bool _pressed = false;
};

class HoldInteraction final : public IInputInteraction {
public:
    float duration = 0.4f;
    float pressPoint = 0.0f;

    void Process(InputInteractionContext& context) override;
    bool SetParameter(std::string_view name, std::string_view value) override;
};

} // namespace engine
