/*
 * Turns a held control into repeated performs by staying in the Started phase and re-arming a
 * timeout after each one. With the default settings a hold performs at 0, 0.6, 0.75 and 0.9
 * seconds.
 */
#include "game/Core/Input/HoldRepeatInteraction.h"

#include "engine/input/InputParameters.h"
#include "engine/input/InputRegistry.h"

namespace virel {

ENGINE_REGISTER_INPUT_INTERACTION(HoldRepeatInteraction, "HoldRepeat");

void HoldRepeatInteraction::Process(engine::InputInteractionContext& context) {
    if (_trackedControl == nullptr) {
        if (context.phase() == engine::InputActionPhase::Waiting && context.ControlIsActuated(ActuationStart)) {
            _trackedControl = context.control();
            context.PerformedAndStayStarted();
            context.SetTimeout(RepeatDelay);
        }
        return;
    }
    // While a control is tracked, updates from another control must neither end its hold nor add
    // repeats.
    if (_trackedControl != context.control() || context.phase() != engine::InputActionPhase::Started) {
        return;
    }
    // The release threshold lies below the start threshold, so a stick wavering around 0.3 neither
    // starts a hold nor ends one.
    if (!context.ControlIsActuated(ActuationEnd)) {
        context.Canceled();
    } else if (context.timerHasExpired()) {
        context.PerformedAndStayStarted();
        context.SetTimeout(RepeatInterval);
    }
}

// The only place that forgets the control; until it runs, Process cannot start a new hold.
void HoldRepeatInteraction::Reset() { _trackedControl = nullptr; }

bool HoldRepeatInteraction::SetParameter(std::string_view name, std::string_view value) {
    using engine::InputParameters;
    bool handled = false;
    const bool read = InputParameters::Assign(name, value, "ActuationStart", ActuationStart, handled) ||
                      InputParameters::Assign(name, value, "ActuationEnd", ActuationEnd, handled) ||
                      InputParameters::Assign(name, value, "RepeatDelay", RepeatDelay, handled) ||
                      InputParameters::Assign(name, value, "RepeatInterval", RepeatInterval, handled);
    return handled && read;
}

} // namespace virel
