/*
 * Decides whether the menu or the match action set is enabled, and passes gamepad presses on to
 * the user interface's event system. Reports about menus, popups, the map overview and the match
 * scene change one program-wide State, and RefreshActionSets then works out the sets afresh from
 * it. New selections are queued there and applied in LateUpdate, after gamepad menu input has been
 * forwarded. Bootstrap creates the action sets before the component that uses them; Register hooks
 * the scene and match events, and Unregister removes the hooks before it disposes of the actions.
 */
#include "game/Core/Input/VirelInput.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/geometric.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/EnhancedTouchSupport.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Pen.h"
#include "engine/input/Touchscreen.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/PointerEventData.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Manager/GameScreenCanvas.h"

namespace virel {

namespace {

// All of it is program-wide, like the facade.
struct State {
    // Null before Bootstrap and after Unregister, so users of Actions() have to check it.
    std::unique_ptr<VirelInputActions> actions;
    engine::Event<> inputDeviceModeChanged;
    engine::Event<> gamepadTypeChanged;
    virel::GamepadType gamepadType = virel::GamepadType::Xbox;
    bool gamepadModeForTests = false;
    bool inMapOverview = false;
    // A count, not a flag: each OnMenuShown needs one matching OnMenuHidden, or the menu set stays
    // on or goes off too early.
    int menusVisible = 0;
    bool isInMatch = false;
    // In the order shown, newest last; GamepadFallbackSelection relies on that to find the topmost
    // popup.
    std::vector<engine::Ref<IPopup>> activePopups = [] {
        std::vector<engine::Ref<IPopup>> list;
        list.reserve(8);
        return list;
    }();
    engine::Ref<engine::GameObject> pendingSelectionChange;
    // Tells LateUpdate whether a selection is waiting; the reference alone is not consulted for
    // that.
    bool hasPendingSelectionChange = false;
    int gamepadNavigateDirection = -1;  // the direction the gamepad held last frame, -1 for none
    int inputDisableCount = 0;
    VirelInput::MatchStateSource matchStateSource;
};

State& S() {
    // Constructed on first use, so code that runs during static initialisation can reach it as
    // well.
    static State state;
    return state;
}

// Registered before the first scene loads, like every start-up step of the game.
const bool kBootstrapRegistered = [] {
    engine::Engine::RegisterStartupHook(engine::StartupPhase::BeforeSceneLoad, &VirelInput::Bootstrap);
    return true;
}();

// A null popup matches only an entry that was added as null. RawUnchecked tells such an entry from
// one whose popup has since been destroyed, the same distinction PrunePopups makes.
bool SamePopup(const engine::Ref<IPopup>& entry, const IPopup* popup) {
    if (popup == nullptr) {
        return entry.RawUnchecked() == nullptr;
    }
    return entry.get() == popup;
}

void Raise(engine::Event<>& event) {
    if (event) {
        event.Invoke();
    }
}

} // namespace

// ---------------------------------------------------------------- state

VirelInputActions* VirelInput::Actions() { return S().actions.get(); }
engine::Event<>& VirelInput::InputDeviceModeChanged() { return S().inputDeviceModeChanged; }
engine::Event<>& VirelInput::GamepadTypeChanged() { return S().gamepadTypeChanged; }
virel::GamepadType VirelInput::GamepadType() { return S().gamepadType; }

// Answers from the test flag alone; SetGamepadMode does not change it.
bool VirelInput::InGamepadMode() { return S().gamepadModeForTests; }

void VirelInput::ForceGamepadModeForTests(bool on) {
    if (S().gamepadModeForTests != on) {
        S().gamepadModeForTests = on;
        Raise(S().inputDeviceModeChanged);
    }
}
bool VirelInput::InMapOverview() { return S().inMapOverview; }

// ---------------------------------------------------------------- focus reports

void VirelInput::OnMenuShown() {
    ++S().menusVisible;
    RefreshActionSets();
}

void VirelInput::OnMenuHidden() {
    --S().menusVisible;
    RefreshActionSets();
}

void VirelInput::OnPopupShown(IPopup* popup) {
    auto& popups = S().activePopups;
    // A popup reported twice is listed once, so a single OnPopupHidden is enough to remove it.
    if (std::any_of(popups.begin(), popups.end(), [popup](const auto& entry) { return SamePopup(entry, popup); })) {
        return;
    }
    popups.emplace_back(popup);
    RefreshActionSets();
    // Besides dropping dead entries, this clears the current selection as long as a popup remains
    // in the list.
    PrunePopups();
}

void VirelInput::OnPopupHidden(IPopup* popup) {
    auto& popups = S().activePopups;
    auto it = std::find_if(popups.begin(), popups.end(), [popup](const auto& entry) { return SamePopup(entry, popup); });
    if (it != popups.end()) {
        popups.erase(it);
    }
    RefreshActionSets();
    PrunePopups();
    // Raised although the mode itself has not changed: the last popup is gone and a visible menu
    // has the focus again, so listeners get another call.
    if (MenuHasFocus()) {
        Raise(S().inputDeviceModeChanged);
    }
}

void VirelInput::OnMapOverviewShown() {
    S().inMapOverview = true;
    RefreshActionSets();
}

void VirelInput::OnMapOverviewHidden() {
    S().inMapOverview = false;
    RefreshActionSets();
}

// ---------------------------------------------------------------- queries

int VirelInput::MenusVisible() { return S().menusVisible; }

bool VirelInput::PopupHasFocus() { return !S().activePopups.empty(); }

bool VirelInput::MenuHasFocus() { return S().menusVisible > 0 && S().activePopups.empty() && !S().inMapOverview; }

// Needs a match state, the loaded match scene and a fitting state. During Intro the answer is yes
// only while the map overview is open; during Match the overview makes no difference.
bool VirelInput::CanUseMatchControls() {
    const MatchStateSource& source = S().matchStateSource;
    const std::optional<MatchState> state = source.state ? source.state() : std::nullopt;
    if (!state) {
        return false;  // no match service
    }
    if (!S().isInMatch) {
        return false;
    }
    return *state == MatchState::Match || (*state == MatchState::Intro && S().inMapOverview);
}

// Calls nest: after two DisableGameInput and one RestoreGameInput the count is 1 and input is
// still disabled.
bool VirelInput::ShouldDisableInput() { return S().inputDisableCount > 0; }

bool VirelInput::AnyTouchInProgress() {
    const engine::Touchscreen* screen = engine::Touchscreen::current();
    return screen != nullptr && screen->primaryTouchState().isInProgress();
}

bool VirelInput::AnyKeyPressed() {
    const engine::Keyboard* keyboard = engine::Keyboard::current();
    return keyboard != nullptr && keyboard->anyKey()->isPressed();
}

bool VirelInput::AnyKeyPressedThisFrame() {
    const engine::Keyboard* keyboard = engine::Keyboard::current();
    if (keyboard == nullptr) {
        return false;
    }
    const auto& keys = keyboard->keys();
    // Tests every key by itself, so a key pressed while another is already held counts too.
    return std::any_of(keys.begin(), keys.end(), [](const engine::InputControl* key) { return key != nullptr && key->wasPressedThisFrame(); });
}

namespace {

// Runs the test only on mouse controls that are buttons and not marked synthetic, and stops at the
// first that passes. Without a mouse the answer is false.
template <typename Test>
bool AnyRealMouseButton(Test test) {
    const engine::Mouse* mouse = engine::Mouse::current();
    if (mouse == nullptr) {
        return false;
    }
    for (const engine::InputControl* control : mouse->allControls()) {
        if (control->isButton() && !control->synthetic() && test(*control)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool VirelInput::AnyMouseButtonPressed() {
    return AnyRealMouseButton([](const engine::InputControl& button) { return button.isPressed(); });
}

bool VirelInput::AnyMouseButtonPressedThisFrame() {
    return AnyRealMouseButton([](const engine::InputControl& button) { return button.wasPressedThisFrame(); });
}

bool VirelInput::AnyMouseMovement() {
    const engine::Mouse* mouse = engine::Mouse::current();
    // Small jitter is ignored: a delta of (1, 1) has length 1.41 and does not count, while (2, 0)
    // does.
    return mouse != nullptr && glm::length(mouse->delta()->ReadVector2()) >= 2.0f;
}

bool VirelInput::AnyPress() {
    // Read ahead of the chain below, so the gamepad is queried even when a touch already settles
    // the answer.
    const bool gamepad = AnyGamepadButtonPressed();
    return AnyTouchInProgress() || AnyKeyPressed() || AnyMouseButtonPressed() || gamepad;
}

// ---------------------------------------------------------------- commands

void VirelInput::DisableGameInput() { ++S().inputDisableCount; }

void VirelInput::RestoreGameInput() { --S().inputDisableCount; }

// Deselects at once but leaves the new selection to LateUpdate. Passing null only deselects, and
// it also drops a selection that was still queued.
void VirelInput::SetSelection(engine::GameObject* selected) {
    if (engine::EventSystem* events = engine::EventSystem::current()) {
        events->SetSelectedGameObject(nullptr);
    }
    S().pendingSelectionChange = selected;
    S().hasPendingSelectionChange = selected != nullptr;
}

void VirelInput::RefreshActionSets() {
    VirelInputActions* actions = Actions();
    if (actions == nullptr) {
        return;
    }
    // A popup turns the menu set on in every case, while a visible menu gives way to the map
    // overview. With one menu shown and the overview open, the match set is considered; a popup on
    // top of both brings the menu set back.
    if ((S().menusVisible > 0 && !S().inMapOverview) || !S().activePopups.empty()) {
        actions->Menu().Enable();
        actions->Match().Disable();
        return;
    }
    actions->Menu().Disable();
    if (CanUseMatchControls()) {
        actions->Match().Enable();
    } else {
        actions->Match().Disable();
    }
}

void VirelInput::SetGamepadMode(bool) {
    // The mode itself stays off in this edition; listeners still hear of the request.
    Raise(S().inputDeviceModeChanged);
    // With a popup open, this clears the selection and drops any queued one.
    PrunePopups();
}

void VirelInput::SetGamepadType(virel::GamepadType type) {
    if (type == S().gamepadType) {
        return;
    }
    S().gamepadType = type;
    Raise(S().gamepadTypeChanged);
}

void VirelInput::EnhancedTouchSupportEnable() {
    // The enabled check lets a repeated call do nothing, and without a touchscreen the support is
    // left as it is.
    if (engine::Touchscreen::current() != nullptr && !engine::EnhancedTouchSupport::enabled()) {
        engine::EnhancedTouchSupport::Enable();
    }
}

void VirelInput::EnhancedTouchSupportDisable() {
    if (engine::Touchscreen::current() != nullptr && engine::EnhancedTouchSupport::enabled()) {
        engine::EnhancedTouchSupport::Disable();
    }
}

// One call removes at most one touchscreen and one pen, the current one of each.
void VirelInput::RemoveTouchDevices() {
    engine::InputSystem* system = engine::InputSystem::Instance();
    if (system == nullptr) {
        return;
    }
    if (engine::Touchscreen* screen = system->FindCurrent<engine::Touchscreen>()) {
        system->RemoveDevice(screen);
    }
    if (engine::Pen* pen = system->FindCurrent<engine::Pen>()) {
        system->RemoveDevice(pen);
    }
}

void VirelInput::SetMatchStateSource(MatchStateSource source) {
    VirelInput* live = IsValid() ? Instance() : nullptr;
    // The hook must come off the old source's event before the source is replaced. Without a live
    // instance the source is only stored, and Register hooks it later.
    if (live != nullptr) {
        live->UnhookMatchState();
    }
    S().matchStateSource = std::move(source);
    if (live != nullptr) {
        live->HookMatchState();
        RefreshActionSets();
    }
}

void VirelInput::PrunePopups() {
    auto& popups = S().activePopups;
    // Runs from the back so that erasing an entry does not shift those still to be visited.
    for (int i = static_cast<int>(popups.size()) - 1; i >= 0; --i) {
        const engine::Ref<IPopup>& entry = popups[i];
        // An entry added as null is dropped silently; one whose popup was destroyed without
        // OnPopupHidden is dropped with a warning.
        if (entry.RawUnchecked() == nullptr) {
            popups.erase(popups.begin() + i);
        } else if (!entry) {
            engine::Debug::LogWarning("VirelInput reference to popup wasn't cleaned up before destruction");
            popups.erase(popups.begin() + i);
        }
    }
    if (!popups.empty()) {
        SetSelection(nullptr);
    }
}

void VirelInput::CheckForInputModeChange() {
    // Gamepad activity would switch to gamepad mode; this edition's gamepad questions all answer no.
    if (!InGamepadMode() && (AnyGamepadButtonPressed() || AnyGamepadStickActuated())) {
        SetGamepadMode(true);
    }
}

// ---------------------------------------------------------------- lifecycle

void VirelInput::Bootstrap() {
    // The actions must exist before the component registers, because RefreshActionSets returns
    // early without them and would leave both sets untouched.
    if (!S().actions) {
        S().actions = std::make_unique<VirelInputActions>();
    }
    engine::GameObject* object = engine::GameObject::Create(kObjectName);
    object->SetHideFlags(object->hideFlags() | engine::HideInHierarchy);
    // The object has to outlive scene changes, since it is what hears the match scene load and
    // unload.
    engine::DontDestroyOnLoad(object);
    object->AddComponent<VirelInput>();
}

void VirelInput::ResetForTests() {
    State& state = S();
    // A live instance still works with the actions, so they are released only when there is none.
    if (!IsValid()) {
        state.actions.reset();
    }
    state.inputDeviceModeChanged.Clear();
    state.gamepadTypeChanged.Clear();
    state.gamepadType = virel::GamepadType::Xbox;
    state.gamepadModeForTests = false;
    state.inMapOverview = false;
    state.menusVisible = 0;
    state.isInMatch = false;
    state.activePopups.clear();
    state.gamepadNavigateDirection = -1;
    state.pendingSelectionChange.reset();
    state.hasPendingSelectionChange = false;
    state.inputDisableCount = 0;
    state.matchStateSource = {};
}

void VirelInput::Register() {
    Service::Register();
    _sceneLoadedHook = engine::SceneManager::sceneLoaded().Add(this, [](engine::Scene* scene, engine::LoadSceneMode) {
        // Other scenes leave the flag alone, so only the scene named kMatchSceneName opens and
        // closes the match controls.
        if (scene != nullptr && scene->name() == kMatchSceneName) {
            S().isInMatch = true;
            RefreshActionSets();
        }
    });
    _sceneUnloadedHook = engine::SceneManager::sceneUnloaded().Add(this, [](engine::Scene* scene) {
        if (scene != nullptr && scene->name() == kMatchSceneName) {
            S().isInMatch = false;
            RefreshActionSets();
        }
    });
    // Picks up a source that was set before this instance existed.
    HookMatchState();
    RefreshActionSets();
}

void VirelInput::Unregister() {
    engine::SceneManager::sceneLoaded().Remove(_sceneLoadedHook);
    engine::SceneManager::sceneUnloaded().Remove(_sceneUnloadedHook);
    UnhookMatchState();
    // By now the hooks are gone, so no scene or match event can refresh disposed actions.
    // Resetting the pointer makes later RefreshActionSets calls return early.
    if (S().actions) {
        S().actions->Dispose();
        S().actions.reset();
    }
    Service::Unregister();
}

void VirelInput::HookMatchState() {
    engine::Event<>* changed = S().matchStateSource.changed;
    if (changed != nullptr) {
        _matchStateHook = changed->Add(this, [] { RefreshActionSets(); });
        // Remembers which event holds the hook, so that UnhookMatchState removes it from that one
        // and does nothing when there is none. The pointer does not own the event, which must stay
        // alive until it is unhooked.
        _hookedMatchEvent = changed;
    }
}

void VirelInput::UnhookMatchState() {
    if (_hookedMatchEvent != nullptr) {
        _hookedMatchEvent->Remove(_matchStateHook);
        _hookedMatchEvent = nullptr;
    }
}

namespace {

// Menu actions can be driven by other devices too; those are not forwarded from here. An action
// without an active control counts as not from a gamepad.
bool FromGamepad(const engine::InputAction* action) {
    const engine::InputControl* control = action->activeControl();
    return control != nullptr && dynamic_cast<const engine::Gamepad*>(control->device()) != nullptr;
}

// Left, up, right, down as the event system numbers them; -1 inside the dead zone.
int NavigateDirection(glm::vec2 value) {
    constexpr float kThreshold = 0.5f;
    // The larger axis decides, and a tie goes to the horizontal one: (0.4, 0.3) gives -1, (-0.6,
    // 0.6) gives 0 for left and (0.2, -0.9) gives 3 for down.
    if (std::max(std::abs(value.x), std::abs(value.y)) < kThreshold) {
        return -1;
    }
    if (std::abs(value.x) >= std::abs(value.y)) {
        return value.x < 0.0f ? 0 : 2;
    }
    return value.y > 0.0f ? 1 : 3;
}

} // namespace

engine::GameObject* VirelInput::GamepadFallbackSelection() {
    // The topmost open popup's choice, else the shown screen's.
    for (auto it = S().activePopups.rbegin(); it != S().activePopups.rend(); ++it) {
        // Entries whose popup has been destroyed are passed over. The first live popup's answer is
        // final, even when it is null; the screen is not asked then.
        if (IPopup* popup = it->get()) {
            return popup->GetDefaultSelection();
        }
    }
    CanvasManager* canvases = kestrel::ServiceOrNull<CanvasManager>();
    GameScreenCanvas* screen = canvases != nullptr ? canvases->CurrentScreenCanvas() : nullptr;
    return screen != nullptr && screen->gameObject()->activeInHierarchy() ? screen->GetGamepadNavigationObjectToSelect()
                                                                          : nullptr;
}

void VirelInput::ForwardGamepadMenuInput() {
    VirelInputActions* actions = Actions();
    engine::EventSystem* events = engine::EventSystem::current();
    if (actions == nullptr || events == nullptr) {
        return;
    }
    engine::InputAction* confirm = actions->Menu().Confirm();
    engine::InputAction* navigate = actions->Menu().Navigate();
    int direction = -1;
    if (navigate != nullptr && navigate->enabled() && FromGamepad(navigate)) {
        direction = NavigateDirection(navigate->ReadValue<glm::vec2>());
    }
    // Only a change of direction counts as a move. Holding right moves once, rolling from right to
    // up moves again, and repeating right needs a return to the dead zone or another direction
    // first.
    const bool moved = direction >= 0 && direction != S().gamepadNavigateDirection;
    // Stored before the early returns below, so a release is remembered even in a frame that does
    // nothing else.
    S().gamepadNavigateDirection = direction;
    const bool submitted = confirm != nullptr && confirm->enabled() && confirm->WasPressedThisFrame() && FromGamepad(confirm);
    if (!moved && !submitted) {
        return;
    }
    // Pointer play leaves nothing selected, so a gamepad's first press takes the popup's or screen's own choice.
    engine::GameObject* selected = events->currentSelectedGameObject();
    // A selected object that has become inactive is replaced like a missing one.
    if (selected == nullptr || !selected->activeInHierarchy()) {
        selected = GamepadFallbackSelection();
        if (selected == nullptr) {
            return;
        }
        events->SetSelectedGameObject(selected);
        // A confirm in the same frame goes on and is submitted to the object just selected.
        if (!submitted) {
            return;  // the first push only shows where the focus is
        }
    }
    if (moved) {
        // Indexed by NavigateDirection's result, so the order must stay left, up, right, down.
        static const glm::vec2 kVectors[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
        engine::AxisEventData axis(events);
        axis.moveDir = static_cast<engine::MoveDirection>(direction);
        axis.moveVector = kVectors[direction];
        engine::ExecuteEvents::Execute<engine::IMoveHandler>(selected, [&](engine::IMoveHandler& h) { h.OnMove(axis); });
        // The move handler may have shifted the selection, and a confirm in the same frame must
        // reach the newly selected object.
        selected = events->currentSelectedGameObject();
    }
    if (submitted && selected != nullptr) {
        engine::BaseEventData data(events);
        engine::ExecuteEvents::Execute<engine::ISubmitHandler>(selected, [&](engine::ISubmitHandler& h) { h.OnSubmit(data); });
    }
}

void VirelInput::LateUpdate() {
    // Only the mode check depends on focus; forwarding and queued selections run without it.
    if (_hasFocus) {
        CheckForInputModeChange();
    }
    // Comes before the queued selection, so a selection requested through SetSelection overrides
    // where this frame's navigation ended.
    ForwardGamepadMenuInput();
    State& state = S();
    if (state.hasPendingSelectionChange) {
        // Without an event system the request stays queued and is tried again next frame.
        if (engine::EventSystem* events = engine::EventSystem::current()) {
            events->SetSelectedGameObject(state.pendingSelectionChange.get());
            state.pendingSelectionChange.reset();
            state.hasPendingSelectionChange = false;
        }
    }
}

} // namespace virel
