#pragma once
// Base of every full-screen view. The canvas manager shows one screen at a time
// through Show and Hide; a shown screen counts as an open menu for the input
// layer unless it allows match input, and the showing flag keeps that count
// exact (a screen shown twice counts once; hiding a hidden screen changes nothing).
//
// Designer fields: "_onShownSFX" (audio event), "AllowMatchInput" (bool),
// "_gamepadNavigationOnly" and "_pointerNavigationOnly" (paths from the screen's
// object, see engine::UiPath).
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
namespace ui {
class Selectable;
}
}

namespace virel {

class GameScreenCanvas : public engine::Component {
public:
    virtual void Hide();
    virtual void Show();
    // Back navigation ("Cancel" of the menu map while a menu has focus); nothing in the base.
    virtual void OnNavigateBack() {}
    // The first interactable selectable under the screen, or null.
    virtual engine::GameObject* GetGamepadNavigationObjectToSelect();

    // Chooses the selection again and switches the gamepad-only and pointer-only objects.
    void RefreshSelection();
    // Selected the next time the screen is shown in gamepad mode.
    void SaveSelection(engine::GameObject* object);

    bool AllowMatchInput() const { return _allowMatchInput; }
    bool IsShowing() const { return _isShowing; }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    // A screen destroyed while shown gives its menu back.
    void OnDestroy() override;

protected:
    void SetAllowMatchInput(bool value) { _allowMatchInput = value; }

private:
    void ResolvePaths();

    engine::AudioEvent _onShownSFX;
    bool _allowMatchInput = false;
    std::vector<engine::Ref<engine::GameObject>> _gamepadNavigationOnly;
    std::vector<engine::Ref<engine::GameObject>> _pointerNavigationOnly;
    bool _isShowing = false;
    engine::Ref<engine::GameObject> _savedSelection;
    std::vector<std::string> _gamepadNavigationOnlyPaths;
    std::vector<std::string> _pointerNavigationOnlyPaths;
    bool _pathsResolved = false;

    // Scratch list shared by every screen.
    static std::vector<engine::ui::Selectable*>& ChildSelectables();
};

} // namespace virel
