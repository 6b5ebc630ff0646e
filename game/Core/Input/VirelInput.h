#pragma once
// The input-mode manager. It owns the "Menu" and "Match" action maps and keeps
// at most one of them on as focus moves between menus, popups, the map overview
// and the match; counts open menus and popups; lets scripted sequences block the
// player's game input; applies a requested UI selection at the end of the frame;
// and answers simple device questions.
//
// A static facade plus one hidden component, made at program start and kept for
// the whole run, that gives it the scene hooks and the end-of-frame step. This
// edition has no gamepad mode: every gamepad question answers false.
//
// The match service arrives with the match flow; until then the manager learns
// the match state through SetMatchStateSource.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "game/Core/Input/IPopup.h"
#include "game/Core/Input/VirelInputActions.h"
#include "kestrel/core/Service.h"

namespace engine {
class GameObject;
class Scene;
}

namespace virel {

enum class GamepadType { Xbox = 0, PlayStation = 1, Switch = 2 };

class VirelInput : public kestrel::Service<VirelInput> {
public:
    // The match service's states, as the manager reads them.
    enum class MatchState { Intro = 0, Match = 1, Concluded = 2 };
    // What the manager needs of the match service: its state (none while no match
    // service exists) and the static event it raises whenever the state changes.
    struct MatchStateSource {
        std::function<std::optional<MatchState>()> state;
        engine::Event<>* changed = nullptr;
    };

    static constexpr const char* kMatchSceneName = "MatchScene";
    static constexpr const char* kObjectName = "VirelInput";

    // The action maps; null before start-up and after the component is gone.
    static VirelInputActions* Actions();
    // Raised when the input device mode is set, and when a popup closes while a menu keeps focus.
    static engine::Event<>& InputDeviceModeChanged();
    static engine::Event<>& GamepadTypeChanged();
    static virel::GamepadType GamepadType();
    static bool InMapOverview();

    // Focus reports from the user interface.
    static void OnMenuShown();
    static void OnMenuHidden();
    static void OnPopupShown(IPopup* popup);
    static void OnPopupHidden(IPopup* popup);
    static void OnMapOverviewShown();
    static void OnMapOverviewHidden();

    // Queries.
    // The menus reported shown and not yet hidden.
    static int MenusVisible();
    static bool PopupHasFocus();
    static bool MenuHasFocus();
    static bool CanUseMatchControls();
    static bool ShouldDisableInput();
    // Never on in this edition; tests of the gamepad parts turn it on with ForceGamepadModeForTests.
    static bool InGamepadMode();
    static void ForceGamepadModeForTests(bool on);
    static bool IsGamepadConnected() { return false; }
    static bool AnyGamepadButtonPressed() { return false; }
    static bool AnyGamepadButtonPressedThisFrame() { return false; }
    static bool AnyGamepadStickActuated() { return false; }
    static bool AnyGamepadMenuButtonPressThisFrame() { return false; }
    static bool AnyTouchInProgress();
    static bool AnyKeyPressed();
    static bool AnyKeyPressedThisFrame();
    static bool AnyMouseButtonPressed();
    static bool AnyMouseButtonPressedThisFrame();
    static bool AnyMouseMovement();
    static bool AnyPress();

    // Commands. Block and restore always come in pairs around a scripted sequence.
    static void DisableGameInput();
    static void RestoreGameInput();
    // Clears the current UI selection now; selects `selected` (if any) at the end of the frame.
    static void SetSelection(engine::GameObject* selected);
    static void RefreshActionSets();
    static void SetGamepadMode(bool enabled);
    static void SetGamepadType(virel::GamepadType type);
    static void EnhancedTouchSupportEnable();
    static void EnhancedTouchSupportDisable();
    static void RemoveTouchDevices();

    static void SetMatchStateSource(MatchStateSource source);

    // The program-start step: the action maps and the hidden object carrying the component.
    static void Bootstrap();
    // Back to the state of a fresh program: counters, lists, flags, listeners, source.
    static void ResetForTests();

    void LateUpdate() override;
    void OnApplicationFocus(bool focused) override { _hasFocus = focused; }

protected:
    void Register() override;
    void Unregister() override;

private:
    static void PrunePopups();
    static void CheckForInputModeChange();
    // A gamepad's menu buttons on the interface: the "Menu" map's Confirm submits and Navigate moves
    // the selection, as Enter and the arrow keys do.
    static void ForwardGamepadMenuInput();
    static engine::GameObject* GamepadFallbackSelection();
    void HookMatchState();
    void UnhookMatchState();

    bool _hasFocus = true;
    engine::ListenerId _sceneLoadedHook = 0;
    engine::ListenerId _sceneUnloadedHook = 0;
    engine::ListenerId _matchStateHook = 0;
    engine::Event<>* _hookedMatchEvent = nullptr;
};

} // namespace virel
