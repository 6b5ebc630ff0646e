#pragma once
// An interaction decides when an action starts, performs and cancels, in place
// of the default press / value behaviour. The input system calls Process for
// every change of a bound control and when a timeout the interaction set has
// expired; the interaction answers through the context. Interactions are
// created by name from the action description, one instance per binding.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/input/InputActionPhase.h"

namespace engine {

class InputAction;
class InputControl;
class InputInteractionContext;

class IInputInteraction {
public:
    virtual ~IInputInteraction() = default;
    virtual void Process(InputInteractionContext& context) = 0;
    // The input system resets an interaction whenever it goes back to waiting
    // (after it performed or canceled) and when the action is disabled.
    virtual void Reset() {}
    // A parameter from the description; false when the name is unknown or the value unreadable.
    virtual bool SetParameter(std::string_view name, std::string_view value) { return false; }
};

class InputInteractionContext {
public:
    InputAction* action() const { return _action; }
    // The control whose change (or whose timeout) this call is about.
    InputControl* control() const { return _control; }
    // The interaction's own phase.
    InputActionPhase phase() const { return _phase; }
    double time() const { return _time; }
    double startTime() const { return _startTime; }
    bool timerHasExpired() const { return _timerHasExpired; }

    // How far the bound control (or composite) is actuated, read before processors.
    float ComputeMagnitude() const { return _magnitude ? _magnitude() : 0.0f; }
    // At or above `threshold`; with 0, any actuation at all.
    bool ControlIsActuated(float threshold = 0.0f) const;

    void Started() { _requests.push_back(Request::Started); }
    // Performs and goes back to waiting.
    void Performed() { _requests.push_back(Request::Performed); }
    void PerformedAndStayStarted() { _requests.push_back(Request::PerformedAndStayStarted); }
    void PerformedAndStayPerformed() { _requests.push_back(Request::PerformedAndStayPerformed); }
    void Canceled() { _requests.push_back(Request::Canceled); }
    // Back to waiting; cancels when started.
    void Waiting() { _requests.push_back(Request::Waiting); }
    // Calls Process again with timerHasExpired once `seconds` have passed.
    void SetTimeout(float seconds) { _timeout = seconds; }

private:
    friend class InputAction;
    enum class Request { Started, Performed, PerformedAndStayStarted, PerformedAndStayPerformed, Canceled, Waiting };

    InputAction* _action = nullptr;
    InputControl* _control = nullptr;
    InputActionPhase _phase = InputActionPhase::Waiting;
    double _time = 0.0;
    double _startTime = 0.0;
    bool _timerHasExpired = false;
    std::function<float()> _magnitude;
    std::vector<Request> _requests;
    std::optional<float> _timeout;
};

} // namespace engine
