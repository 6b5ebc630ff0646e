#pragma once
// Holding a control repeats the action: performed as soon as the control reaches
// ActuationStart, again after RepeatDelay and then every RepeatInterval, until it
// drops below ActuationEnd. Registered as "HoldRepeat".
#include "engine/input/InputInteraction.h"

namespace engine {
class InputControl;
}

namespace virel {

class HoldRepeatInteraction final : public engine::IInputInteraction {
public:
    float ActuationStart = 0.4f;
    float ActuationEnd = 0.2f;
    float RepeatDelay = 0.6f;
    float RepeatInterval = 0.15f;

    void Process(engine::InputInteractionContext& context) override;
    void Reset() override;
    bool SetParameter(std::string_view name, std::string_view value) override;

    engine::InputControl* trackedControl() const { return _trackedControl; }

private:
    // The control that started the current hold; other controls are ignored meanwhile.
    engine::InputControl* _trackedControl = nullptr;
};

} // namespace virel
