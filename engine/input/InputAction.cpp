#include "engine/input/InputAction.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Debug.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputBinding.h"
#include "engine/input/InputBindingComposite.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputProcessor.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

// A pressed button counts as released below this share of its press point.
constexpr float kReleaseFraction = 0.75f;

} // namespace

const char* ToString(InputActionType type) {
    switch (type) {
    case InputActionType::Value:
        return "Value";
    case InputActionType::Button:
        return "Button";
    case InputActionType::PassThrough:
        return "PassThrough";
    }
    return "?";
}

const char* ToString(InputActionPhase phase) {
    switch (phase) {
    case InputActionPhase::Disabled:
        return "Disabled";
    case InputActionPhase::Waiting:
        return "Waiting";
    case InputActionPhase::Started:
        return "Started";
    case InputActionPhase::Performed:
        return "Performed";
    case InputActionPhase::Canceled:
        return "Canceled";
    }
    return "?";
}

InputAction::InputAction(InputActionMap* map, std::string name, InputActionType type, std::string id, std::string expectedControlType,
                         std::string processors, std::string interactions, bool initialStateCheck)
    : _map(map),
      _name(std::move(name)),
      _type(type),
      _id(std::move(id)),
      _expectedControlType(std::move(expectedControlType)),
      _processorsText(std::move(processors)),
      _interactionsText(std::move(interactions)),
      _initialStateCheck(initialStateCheck) {}

InputAction::~InputAction() = default;

std::string InputAction::fullName() const { return (_map != nullptr ? _map->name() + "/" : std::string()) + _name; }

bool InputAction::enabled() const { return _map != nullptr && _map->enabled(); }

long long InputAction::CurrentUpdate() const {
    InputSystem* system = _map != nullptr ? _map->_system : nullptr;
    return system != nullptr ? system->updateCount() : -1;
}

double InputAction::Now() const {
    InputSystem* system = _map != nullptr ? _map->_system : nullptr;
    return system != nullptr ? system->time() : 0.0;
}

bool InputAction::WasPerformedThisFrame() const { return _performedUpdate >= 0 && _performedUpdate == CurrentUpdate(); }
bool InputAction::WasStartedThisFrame() const { return _startedUpdate >= 0 && _startedUpdate == CurrentUpdate(); }
bool InputAction::WasCanceledThisFrame() const { return _canceledUpdate >= 0 && _canceledUpdate == CurrentUpdate(); }
bool InputAction::WasPressedThisFrame() const { return _pressedUpdate >= 0 && _pressedUpdate == CurrentUpdate(); }
bool InputAction::WasReleasedThisFrame() const { return _releasedUpdate >= 0 && _releasedUpdate == CurrentUpdate(); }
bool InputAction::IsPressed() const { return enabled() && _pressed; }

InputControl* InputAction::activeControl() const { return inProgress() || _phase == InputActionPhase::Canceled ? _activeControl : nullptr; }

std::vector<InputControl*> InputAction::controls() const {
    std::vector<InputControl*> result;
    for (const Binding& binding : _bindings) {
        for (InputControl* control : binding.controls) {
            result.push_back(control);
        }
        for (const Part& part : binding.parts) {
            for (InputControl* control : part.controls) {
                result.push_back(control);
            }
        }
    }
    return result;
}

std::vector<const InputBinding*> InputAction::bindings() const {
    std::vector<const InputBinding*> result;
    if (_map == nullptr) {
        return result;
    }
    const std::vector<InputBinding>& all = _map->bindings();
    for (const Binding& binding : _bindings) {
        result.push_back(&all[binding.bindingIndex]);
        for (const Part& part : binding.parts) {
            result.push_back(&all[part.bindingIndex]);
        }
    }
    return result;
}

InputAction::Binding& InputAction::AddBindingRuntime(int bindingIndex) {
    _bindings.emplace_back();
    _bindings.back().bindingIndex = bindingIndex;
    return _bindings.back();
}

// ---------------------------------------------------------------- resolution

void InputAction::Resolve(InputSystem& system, const std::optional<InputBinding>& mask, const std::vector<InputDevice*>* devices) {
    const std::vector<InputBinding>& all = _map->bindings();
    auto find = [&](int bindingIndex, std::vector<InputControl*>& out) {
        out.clear();
        const InputBinding& binding = all[bindingIndex];
        if (mask && !mask->Matches(binding)) {
            return;
        }
        system.FindControls(binding.path, out, devices);
    };
    for (Binding& binding : _bindings) {
        if (binding.composite) {
            for (Part& part : binding.parts) {
                find(part.bindingIndex, part.controls);
            }
        } else {
            find(binding.bindingIndex, binding.controls);
        }
    }

    std::vector<Source> previous = std::move(_sources);
    const std::optional<Source> previousActive =
        _active >= 0 && _active < static_cast<int>(previous.size()) ? std::optional<Source>(previous[_active]) : std::nullopt;
    _sources.clear();
    for (int b = 0; b < static_cast<int>(_bindings.size()); ++b) {
        const Binding& binding = _bindings[b];
        if (binding.composite) {
            const bool anyPart = std::any_of(binding.parts.begin(), binding.parts.end(), [](const Part& p) { return !p.controls.empty(); });
            if (anyPart) {
                _sources.push_back(Source{b, nullptr, {}, 0.0f});
            }
        } else {
            for (InputControl* control : binding.controls) {
                _sources.push_back(Source{b, control, {}, 0.0f});
            }
        }
    }
    auto indexOf = [this](const Source& wanted) {
        for (int i = 0; i < static_cast<int>(_sources.size()); ++i) {
            if (_sources[i].binding == wanted.binding && _sources[i].control == wanted.control) {
                return i;
            }
        }
        return -1;
    };
    for (Source& source : _sources) {
        // Known sources keep what they last reported; new ones start from their current state.
        auto same = std::find_if(previous.begin(), previous.end(),
                                 [&](const Source& old) { return old.binding == source.binding && old.control == source.control; });
        if (same != previous.end()) {
            source.value = same->value;
            source.magnitude = same->magnitude;
        } else {
            const RawValue raw = ReadSource(source);
            source.value = raw.value;
            source.magnitude = raw.magnitude;
        }
    }
    for (Binding& binding : _bindings) {
        for (Interaction& interaction : binding.interactions) {
            if (interaction.lastSource >= 0 && interaction.lastSource < static_cast<int>(previous.size())) {
                interaction.lastSource = indexOf(previous[interaction.lastSource]);
            } else {
                interaction.lastSource = -1;
            }
        }
    }
    _cacheSource = -1;
    _active = previousActive ? indexOf(*previousActive) : -1;
    if (previousActive && _active < 0 && inProgress()) {
        // The driving control went away (its device was removed or switched off).
        InputControl* control = _activeControl;
        ResetInteractions();
        Notify(InputActionPhase::Canceled, control, nullptr, InputActionPhase::Waiting);
    }
}

// ---------------------------------------------------------------- values

InputAction::RawValue InputAction::ReadSource(const Source& source) const {
    RawValue raw;
    if (source.binding < 0 || source.binding >= static_cast<int>(_bindings.size())) {
        return raw;
    }
    const Binding& binding = _bindings[source.binding];
    if (!binding.composite) {
        if (source.control == nullptr) {
            return raw;
        }
        raw.value = source.control->ReadVector2();
        raw.dimension = source.control->valueDimension();
        raw.magnitude = source.control->EvaluateMagnitude();
        raw.control = source.control;
        return raw;
    }
    const std::size_t partCount = binding.composite->partNames().size();
    std::vector<float> values(partCount, 0.0f);
    std::vector<float> magnitudes(partCount, -1.0f);
    float best = -1.0f;
    for (const Part& part : binding.parts) {
        for (InputControl* control : part.controls) {
            const float magnitude = control->EvaluateMagnitude();
            if (part.index < 0 || part.index >= static_cast<int>(partCount) || magnitude <= magnitudes[part.index]) {
                continue;
            }
            glm::vec2 value(control->ReadFloat(), 0.0f);
            for (const auto& processor : part.processors) {
                if (processor->valueDimension() == 1) {
                    value = processor->ProcessValue(value, control);
                }
            }
            magnitudes[part.index] = magnitude;
            values[part.index] = value.x;
            if (magnitude > best) {
                best = magnitude;
                raw.control = control;
            }
        }
    }
    const InputCompositeContext context(std::move(values));
    raw.value = binding.composite->ReadValue(context);
    raw.dimension = binding.composite->valueDimension();
    raw.magnitude = binding.composite->EvaluateMagnitude(context);
    return raw;
}

bool InputAction::SourceUsesDevice(const Source& source, const InputDevice& device) const {
    if (source.control != nullptr) {
        return source.control->device() == &device;
    }
    const Binding& binding = _bindings[source.binding];
    for (const Part& part : binding.parts) {
        for (const InputControl* control : part.controls) {
            if (control->device() == &device) {
                return true;
            }
        }
    }
    return false;
}

int InputAction::MostActuated(int except, float threshold) const {
    int best = -1;
    float bestMagnitude = 0.0f;
    for (int i = 0; i < static_cast<int>(_sources.size()); ++i) {
        const float magnitude = _sources[i].magnitude;
        const bool actuated = threshold > 0.0f ? magnitude >= threshold : magnitude > 0.0f;
        if (i != except && actuated && magnitude > bestMagnitude) {
            best = i;
            bestMagnitude = magnitude;
        }
    }
    return best;
}

InputAction::ProcessedValue InputAction::Read() const {
    if (_active < 0 || _active >= static_cast<int>(_sources.size()) || _phase == InputActionPhase::Waiting ||
        _phase == InputActionPhase::Disabled) {
        return {};
    }
    const RawValue raw = ReadSource(_sources[_active]);
    const long long update = CurrentUpdate();
    if (_cacheUpdate == update && _cacheSource == _active && _cacheRaw == raw.value) {
        return _cacheValue;
    }
    ProcessedValue result{raw.value, raw.dimension};
    for (const auto& processor : _bindings[_sources[_active].binding].processors) {
        if (processor->valueDimension() != result.dimension) {
            ReportTypeMismatch(result.dimension == 2 ? "a processor of floats is given a 2D vector" : "a processor of 2D vectors is given a float");
            continue;
        }
        result.value = processor->ProcessValue(result.value, raw.control);
    }
    _cacheUpdate = update;
    _cacheSource = _active;
    _cacheRaw = raw.value;
    _cacheValue = result;
    return result;
}

void InputAction::ReportTypeMismatch(const char* what) const {
    if (!_reportedMismatch) {
        _reportedMismatch = true;
        Debug::LogError("Input action '" + fullName() + "': " + what);
    }
}

template <>
float InputAction::ReadValue<float>() const {
    const ProcessedValue value = Read();
    if (value.dimension == 2) {
        ReportTypeMismatch("a 2D vector is read as a float (its length is used)");
        return glm::length(value.value);
    }
    return value.value.x;
}

template <>
bool InputAction::ReadValue<bool>() const {
    const ProcessedValue value = Read();
    return (value.dimension == 2 ? glm::length(value.value) : std::fabs(value.value.x)) >= kDefaultButtonPressPoint;
}

template <>
int InputAction::ReadValue<int>() const {
    const ProcessedValue value = Read();
    if (value.dimension == 2) {
        ReportTypeMismatch("a 2D vector is read as an integer");
        return 0;
    }
    return static_cast<int>(std::lround(value.value.x));
}

template <>
glm::vec2 InputAction::ReadValue<glm::vec2>() const {
    const ProcessedValue value = Read();
    if (value.dimension == 1) {
        ReportTypeMismatch("a float is read as a 2D vector");
        return {value.value.x, 0.0f};
    }
    return value.value;
}

// ---------------------------------------------------------------- state changes

void InputAction::OnMapEnabled() {
    // A disabled map hears no changes, so what its sources last reported may be stale (a key
    // released meanwhile would otherwise still read as held, and its next press be missed).
    for (Source& source : _sources) {
        const RawValue raw = ReadSource(source);
        source.value = raw.value;
        source.magnitude = raw.magnitude;
    }
    _phase = InputActionPhase::Waiting;
    _active = -1;
    _activeControl = nullptr;
    _driverBinding = -1;
    _driverInteraction = -1;
    ResetInteractions();
    _pressed = MostActuated(-1, kDefaultButtonPressPoint) >= 0;
    if (!_initialStateCheck) {
        return;
    }
    for (int i = 0; i < static_cast<int>(_sources.size()); ++i) {
        if (_phase == InputActionPhase::Disabled) {
            return;
        }
        if (_sources[i].magnitude > 0.0f) {
            ProcessChange(i, ReadSource(_sources[i]).control);
        }
    }
}

void InputAction::OnMapDisabled(bool notify) {
    if (_phase == InputActionPhase::Disabled) {
        return;
    }
    const bool wasInProgress = inProgress();
    InputControl* control = _activeControl;
    ResetInteractions();
    _driverBinding = -1;
    _driverInteraction = -1;
    _pressed = false;
    if (notify && wasInProgress) {
        Notify(InputActionPhase::Canceled, control, nullptr, InputActionPhase::Disabled);
    }
    _phase = InputActionPhase::Disabled;
    _active = -1;
    _activeControl = nullptr;
}

void InputAction::ProcessDeviceChange(const InputDevice& device) {
    for (int i = 0; i < static_cast<int>(_sources.size()); ++i) {
        if (_phase == InputActionPhase::Disabled) {
            return;
        }
        Source& source = _sources[i];
        if (!SourceUsesDevice(source, device)) {
            continue;
        }
        const RawValue raw = ReadSource(source);
        if (raw.value == source.value && raw.magnitude == source.magnitude) {
            continue;
        }
        source.value = raw.value;
        source.magnitude = raw.magnitude;
        const bool pressed = MostActuated(-1, _pressed ? kDefaultButtonPressPoint * kReleaseFraction : kDefaultButtonPressPoint) >= 0;
        if (pressed != _pressed) {
            _pressed = pressed;
            (pressed ? _pressedUpdate : _releasedUpdate) = CurrentUpdate();
        }
        ProcessChange(i, raw.control != nullptr ? raw.control : source.control);
    }
}

void InputAction::ProcessTimeouts(double now) {
    for (int b = 0; b < static_cast<int>(_bindings.size()); ++b) {
        for (int i = 0; i < static_cast<int>(_bindings[b].interactions.size()); ++i) {
            if (_phase == InputActionPhase::Disabled) {
                return;
            }
            Interaction& interaction = _bindings[b].interactions[i];
            // The small margin keeps a timeout of k frames from slipping to k + 1 by rounding.
            if (interaction.deadline && now + 1e-6 >= *interaction.deadline) {
                interaction.deadline.reset();
                RunInteraction(b, i, interaction.lastSource, interaction.lastControl, true);
            }
        }
    }
}

void InputAction::ProcessChange(int source, InputControl* control) {
    const Binding& binding = _bindings[_sources[source].binding];
    if (!binding.interactions.empty()) {
        for (int i = 0; i < static_cast<int>(binding.interactions.size()); ++i) {
            if (_phase == InputActionPhase::Disabled) {
                return;
            }
            RunInteraction(_sources[source].binding, i, source, control, false);
        }
        return;
    }
    switch (_type) {
    case InputActionType::Button:
        ProcessButton(source, control);
        break;
    case InputActionType::Value:
        ProcessValue(source, control);
        break;
    case InputActionType::PassThrough:
        _active = source;
        _activeControl = control;
        Notify(InputActionPhase::Performed, control, nullptr, InputActionPhase::Performed);
        break;
    }
}

void InputAction::ProcessButton(int source, InputControl* control) {
    const float magnitude = _sources[source].magnitude;
    if (_phase == InputActionPhase::Waiting) {
        if (magnitude >= kDefaultButtonPressPoint) {
            _active = source;
            _activeControl = control;
            _startTime = Now();
            if (Notify(InputActionPhase::Started, control, nullptr, InputActionPhase::Started)) {
                Notify(InputActionPhase::Performed, control, nullptr, InputActionPhase::Performed);
            }
        }
        return;
    }
    if (source != _active || magnitude >= kDefaultButtonPressPoint * kReleaseFraction) {
        return;
    }
    const int other = MostActuated(source, kDefaultButtonPressPoint);
    if (other >= 0) {
        // Another bound control is still held: the press goes on through it.
        _active = other;
        _activeControl = ReadSource(_sources[other]).control;
        return;
    }
    Notify(InputActionPhase::Canceled, control, nullptr, InputActionPhase::Waiting);
}

void InputAction::ProcessValue(int source, InputControl* control) {
    const float magnitude = _sources[source].magnitude;
    if (_phase == InputActionPhase::Waiting) {
        if (magnitude > 0.0f) {
            _active = source;
            _activeControl = control;
            _startTime = Now();
            if (Notify(InputActionPhase::Started, control, nullptr, InputActionPhase::Started)) {
                Notify(InputActionPhase::Performed, control, nullptr, InputActionPhase::Started);
            }
        }
        return;
    }
    if (source == _active) {
        if (magnitude > 0.0f) {
            _activeControl = control;
            Notify(InputActionPhase::Performed, control, nullptr, InputActionPhase::Started);
            return;
        }
        const int other = MostActuated(source, 0.0f);
        if (other >= 0) {
            _active = other;
            _activeControl = ReadSource(_sources[other]).control;
            Notify(InputActionPhase::Performed, _activeControl, nullptr, InputActionPhase::Started);
            return;
        }
        Notify(InputActionPhase::Canceled, control, nullptr, InputActionPhase::Waiting);
        return;
    }
    if (_active < 0 || magnitude > _sources[_active].magnitude) {
        _active = source;
        _activeControl = control;
        Notify(InputActionPhase::Performed, control, nullptr, InputActionPhase::Started);
    }
}

void InputAction::RunInteraction(int bindingIndex, int interactionIndex, int source, InputControl* control, bool timerExpired) {
    Interaction& interaction = _bindings[bindingIndex].interactions[interactionIndex];
    InputInteractionContext context;
    context._action = this;
    context._control = control;
    context._phase = interaction.phase;
    context._time = Now();
    context._startTime = interaction.startTime;
    context._timerHasExpired = timerExpired;
    context._magnitude = [this, source] {
        return source >= 0 && source < static_cast<int>(_sources.size()) ? ReadSource(_sources[source]).magnitude : 0.0f;
    };
    interaction.lastControl = control;
    interaction.lastSource = source;
    interaction.object->Process(context);

    IInputInteraction* object = interaction.object.get();
    using Request = InputInteractionContext::Request;
    for (const Request request : context._requests) {
        // Re-read each time: a callback may have changed the action.
        Interaction& self = _bindings[bindingIndex].interactions[interactionIndex];
        const bool isDriver = _driverBinding == bindingIndex && _driverInteraction == interactionIndex;
        const bool mayDrive = isDriver || _driverBinding < 0;
        auto takeDriver = [&] {
            _driverBinding = bindingIndex;
            _driverInteraction = interactionIndex;
            if (source >= 0) {
                _active = source;
            }
            _activeControl = control;
        };
        switch (request) {
        case Request::Started:
            if (self.phase != InputActionPhase::Waiting) {
                break;
            }
            self.phase = InputActionPhase::Started;
            self.startTime = Now();
            if (mayDrive) {
                takeDriver();
                _startTime = Now();
                if (!Notify(InputActionPhase::Started, control, object, InputActionPhase::Started)) {
                    return;
                }
            }
            break;
        case Request::Performed:
        case Request::PerformedAndStayStarted:
        case Request::PerformedAndStayPerformed: {
            if (self.phase == InputActionPhase::Waiting) {
                self.startTime = Now();
            }
            const InputActionPhase after = request == Request::PerformedAndStayStarted     ? InputActionPhase::Started
                                           : request == Request::PerformedAndStayPerformed ? InputActionPhase::Performed
                                                                                           : InputActionPhase::Waiting;
            self.phase = after;
            if (mayDrive) {
                takeDriver();
                if (_phase == InputActionPhase::Waiting) {
                    _startTime = Now();
                    if (!Notify(InputActionPhase::Started, control, object, InputActionPhase::Started)) {
                        return;
                    }
                }
                if (!Notify(InputActionPhase::Performed, control, object, after)) {
                    return;
                }
            }
            if (after == InputActionPhase::Waiting) {
                EndInteraction(bindingIndex, interactionIndex, mayDrive);
            }
            break;
        }
        case Request::Canceled:
        case Request::Waiting:
            if (self.phase == InputActionPhase::Waiting) {
                break;
            }
            if (isDriver && inProgress()) {
                if (!Notify(InputActionPhase::Canceled, control, object, InputActionPhase::Waiting)) {
                    return;
                }
            }
            EndInteraction(bindingIndex, interactionIndex, isDriver);
            break;
        }
    }
    Interaction& self = _bindings[bindingIndex].interactions[interactionIndex];
    if (context._timeout && self.phase != InputActionPhase::Waiting) {
        self.deadline = Now() + static_cast<double>(*context._timeout);
    }
}

void InputAction::EndInteraction(int bindingIndex, int interactionIndex, bool wasDriver) {
    if (wasDriver) {
        // The others start over as well, so the next press begins from a clean state.
        ResetInteractions();
        _driverBinding = -1;
        _driverInteraction = -1;
        return;
    }
    Interaction& interaction = _bindings[bindingIndex].interactions[interactionIndex];
    interaction.phase = InputActionPhase::Waiting;
    interaction.deadline.reset();
    interaction.object->Reset();
}

void InputAction::ResetInteractions() {
    for (Binding& binding : _bindings) {
        for (Interaction& interaction : binding.interactions) {
            interaction.phase = InputActionPhase::Waiting;
            interaction.deadline.reset();
            interaction.object->Reset();
        }
    }
}

bool InputAction::Notify(InputActionPhase phase, InputControl* control, IInputInteraction* interaction, InputActionPhase after) {
    const long long update = CurrentUpdate();
    _phase = phase;
    Callback* callback = nullptr;
    switch (phase) {
    case InputActionPhase::Started:
        _startedUpdate = update;
        callback = &_started;
        break;
    case InputActionPhase::Performed:
        _performedUpdate = update;
        callback = &_performed;
        break;
    case InputActionPhase::Canceled:
        _canceledUpdate = update;
        callback = &_canceled;
        break;
    default:
        break;
    }
    if (callback != nullptr && callback->HasListeners()) {
        CallbackContext context;
        context.action = this;
        context.control = control;
        context.phase = phase;
        context.time = Now();
        context.startTime = _startTime;
        context.interaction = interaction;
        callback->Invoke(context);
    }
    if (_phase == InputActionPhase::Disabled && after != InputActionPhase::Disabled) {
        return false;  // the map was switched off from the callback
    }
    if (_phase == phase) {
        _phase = after;
    }
    if (_phase == InputActionPhase::Waiting) {
        _active = -1;
    }
    return _phase != InputActionPhase::Disabled;
}

} // namespace engine
