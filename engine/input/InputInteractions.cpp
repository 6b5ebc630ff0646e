/*
 * Turns changes of a control's actuation into requests on the context, which the caller carries
 * out afterwards. Press keeps its own pressed flag and reacts only to edges; Hold keeps no state
 * and decides from the phase the context reports and from its timeout.
 */
#include "engine/input/InputInteractions.h"

#include "engine/input/InputControl.h"
#include "engine/input/InputParameters.h"

namespace engine {

namespace {

// Without this, 0 would reach ControlIsActuated and make the slightest touch count.
float PressPointOr(float value) { return value > 0.0f ? value : kDefaultButtonPressPoint; }

} // namespace

void PressInteraction::Process(InputInteractionContext& context) {
    const bool actuated = context.ControlIsActuated(PressPointOr(pressPoint));
    // An analog button moving from 0.6 to 0.8 stays pressed at 0.5 and must not perform again.
    if (actuated == _pressed) {
        return;
    }
    _pressed = actuated;
    switch (behavior) {
    case ReleaseOnly:
        if (actuated) {
            context.Started();
        } else {
            context.Performed();
        }
        break;
    case PressAndRelease:
        if (actuated) {
            // Staying performed keeps the interaction from going back to waiting before the
            // release performs a second time.
            context.PerformedAndStayPerformed();
        } else {
            context.Performed();
        }
        break;
    // Also takes numbers outside the enum, as behavior is a plain int from the description.
    default:
        if (actuated) {
            context.PerformedAndStayPerformed();
        } else {
            context.Canceled();
        }
        break;
    }
}

bool PressInteraction::SetParameter(std::string_view name, std::string_view value) {
    bool handled = false;
    // Once a name has matched, handled stops the second Assign, so an unreadable value ends as
    // false.
    const bool read = InputParameters::Assign(name, value, "pressPoint", pressPoint, handled) ||
                      InputParameters::Assign(name, value, "behavior", behavior, handled);
    return handled && read;
}

void HoldInteraction::Process(InputInteractionContext& context) {
    if (context.timerHasExpired()) {
        if (context.phase() == InputActionPhase::Started) {
            context.PerformedAndStayPerformed();
        }
        return;
    }
    const bool actuated = context.ControlIsActuated(PressPointOr(pressPoint));
    switch (context.phase()) {
    case InputActionPhase::Waiting:
        if (actuated) {
            context.Started();
            // Set only on leaving Waiting, so later changes while held do not restart the time:
            // pressed at 1.0 with 0.4, it performs at about 1.4.
            context.SetTimeout(duration);
        }
        break;
    case InputActionPhase::Started:
        if (!actuated) {
            context.Canceled();
        }
        break;
    case InputActionPhase::Performed:
        if (!actuated) {
            context.Canceled();
        }
        break;
    default:
        break;
    }
}

bool HoldInteraction::SetParameter(std::string_view name, std::string_view value) {
    bool handled = false;
    const bool read = InputParameters::Assign(name, value, "duration", duration, handled) ||
                      InputParameters::Assign(name, value, "pressPoint", pressPoint, handled);
    return handled && read;
}

} // namespace engine
