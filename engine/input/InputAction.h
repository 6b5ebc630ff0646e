#pragma once
// A named action of an action map, bound to controls. While its map is enabled
// the action follows its bound controls:
//   Button       started and performed when a control is pressed, canceled on release;
//   Value        started and performed when a control leaves rest, performed on every
//                change (the most actuated control drives), canceled back at rest;
//   PassThrough  performed on every change of any bound control.
// Interactions ("HoldRepeat", "Hold"...) replace that behaviour for their bindings.
// Actuation (what press points and interaction thresholds compare with) is read
// from the bound control itself, before processors; values are read after them.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/input/InputActionPhase.h"
#include "engine/input/InputInteraction.h"
#include "engine/input/InputParameters.h"

namespace engine {

class InputActionMap;
class InputBindingComposite;
class InputControl;
class InputDevice;
class InputProcessor;
class InputSystem;
struct InputBinding;

class InputAction {
public:
    struct CallbackContext {
        InputAction* action = nullptr;
        InputControl* control = nullptr;
        InputActionPhase phase = InputActionPhase::Waiting;
        double time = 0.0;
        double startTime = 0.0;
        IInputInteraction* interaction = nullptr;

        template <typename T>
        T ReadValue() const;
        bool started() const { return phase == InputActionPhase::Started; }
        bool performed() const { return phase == InputActionPhase::Performed; }
        bool canceled() const { return phase == InputActionPhase::Canceled; }
    };
    using Callback = Event<const CallbackContext&>;

    InputAction(InputActionMap* map, std::string name, InputActionType type, std::string id, std::string expectedControlType,
                std::string processors, std::string interactions, bool initialStateCheck);
    ~InputAction();
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return _name; }
    const std::string& id() const { return _id; }
    InputActionType type() const { return _type; }
    const std::string& expectedControlType() const { return _expectedControlType; }
    const std::string& processors() const { return _processorsText; }
    const std::string& interactions() const { return _interactionsText; }
    bool initialStateCheck() const { return _initialStateCheck; }
    InputActionMap* actionMap() const { return _map; }
    // "Map/Action"
    std::string fullName() const;

    bool enabled() const;
    InputActionPhase phase() const { return _phase; }
    bool inProgress() const { return _phase == InputActionPhase::Started || _phase == InputActionPhase::Performed; }
    // Performed in this frame.
    bool triggered() const { return WasPerformedThisFrame(); }
    bool WasPerformedThisFrame() const;
    bool WasStartedThisFrame() const;
    bool WasCanceledThisFrame() const;
    // A bound control crossed the press point, up or down, in this frame; IsPressed: one is beyond it now.
    bool WasPressedThisFrame() const;
    bool WasReleasedThisFrame() const;
    bool IsPressed() const;

    // The driving control's value after processors; zero while the action is not in
    // progress. Available as float, bool (beyond the press point), int and glm::vec2.
    template <typename T>
    T ReadValue() const;
    // The control that drives the action, or null.
    InputControl* activeControl() const;

    // The controls the bindings resolve to (in the map's enabled state).
    std::vector<InputControl*> controls() const;
    std::vector<const InputBinding*> bindings() const;

    Callback& started() { return _started; }
    Callback& performed() { return _performed; }
    Callback& canceled() { return _canceled; }

private:
    friend class InputActionMap;

    struct Part {
        int index = -1;
        int bindingIndex = -1;
        std::vector<std::unique_ptr<InputProcessor>> processors;
        std::vector<InputControl*> controls;
    };
    struct Interaction {
        std::unique_ptr<IInputInteraction> object;
        InputActionPhase phase = InputActionPhase::Waiting;
        std::optional<double> deadline;
        InputControl* lastControl = nullptr;
        int lastSource = -1;
        double startTime = 0.0;
    };
    struct Binding {
        int bindingIndex = -1;
        std::vector<std::unique_ptr<InputProcessor>> processors;
        std::vector<Interaction> interactions;
        std::unique_ptr<InputBindingComposite> composite;
        std::vector<Part> parts;
        std::vector<InputControl*> controls;
    };
    // One thing that drives the action: a control of a plain binding, or a whole composite.
    struct Source {
        int binding = -1;
        InputControl* control = nullptr;
        glm::vec2 value{0.0f};
        float magnitude = 0.0f;
    };
    struct RawValue {
        glm::vec2 value{0.0f};
        int dimension = 0;
        float magnitude = 0.0f;
        InputControl* control = nullptr;
    };
    struct ProcessedValue {
        glm::vec2 value{0.0f};
        int dimension = 0;
    };

    // Map-facing steps.
    void Resolve(InputSystem& system, const std::optional<InputBinding>& mask, const std::vector<InputDevice*>* devices);
    void OnMapEnabled();
    void OnMapDisabled(bool notify);
    void ProcessDeviceChange(const InputDevice& device);
    void ProcessTimeouts(double now);
    Binding& AddBindingRuntime(int bindingIndex);

    RawValue ReadSource(const Source& source) const;
    bool SourceUsesDevice(const Source& source, const InputDevice& device) const;
    int MostActuated(int except, float threshold) const;
    void ProcessChange(int source, InputControl* control);
    void ProcessButton(int source, InputControl* control);
    void ProcessValue(int source, InputControl* control);
    void RunInteraction(int binding, int interaction, int source, InputControl* control, bool timerExpired);
    void EndInteraction(int binding, int interaction, bool wasDriver);
    void ResetInteractions();
    // Raises the phase's callbacks; false when the action was disabled meanwhile.
    bool Notify(InputActionPhase phase, InputControl* control, IInputInteraction* interaction, InputActionPhase after);
    ProcessedValue Read() const;
    void ReportTypeMismatch(const char* what) const;
    long long CurrentUpdate() const;
    double Now() const;

    InputActionMap* _map;
    std::string _name;
    InputActionType _type;
    std::string _id;
    std::string _expectedControlType;
    std::string _processorsText;
    std::string _interactionsText;
    bool _initialStateCheck;
    // The action's own processors and interactions, given to every binding.
    std::vector<InputNamedItem> _processorItems;
    std::vector<InputNamedItem> _interactionItems;

    std::vector<Binding> _bindings;
    std::vector<Source> _sources;
    InputActionPhase _phase = InputActionPhase::Disabled;
    int _active = -1;
    InputControl* _activeControl = nullptr;
    int _driverBinding = -1;
    int _driverInteraction = -1;
    double _startTime = 0.0;
    bool _pressed = false;
    long long _startedUpdate = -1;
    long long _performedUpdate = -1;
    long long _canceledUpdate = -1;
    long long _pressedUpdate = -1;
    long long _releasedUpdate = -1;
    // Processors run once per input update and raw value, however often the value is read.
    mutable long long _cacheUpdate = -1;
    mutable int _cacheSource = -1;
    mutable glm::vec2 _cacheRaw{0.0f};
    mutable ProcessedValue _cacheValue;
    mutable bool _reportedMismatch = false;

    Callback _started;
    Callback _performed;
    Callback _canceled;
};

template <>
float InputAction::ReadValue<float>() const;
template <>
bool InputAction::ReadValue<bool>() const;
template <>
int InputAction::ReadValue<int>() const;
template <>
glm::vec2 InputAction::ReadValue<glm::vec2>() const;

template <typename T>
T InputAction::CallbackContext::ReadValue() const {
    return action != nullptr ? action->ReadValue<T>() : T{};
}

} // namespace engine
