#pragma once
// Base of the modal popups made from templates through CanvasManager::ShowCustomPopup.
// While enabled a popup is registered with the input layer as open; closing
// destroys it at the end of the frame and calls the close callback. A caller
// hears its callback exactly once: closing again does nothing, and a popup
// destroyed without being closed (its scene unloaded, its parent destroyed)
// calls the close callback as it goes.
//
// Designer fields: "_closeButton" (path to a button; none for popups closed only by code).
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "game/Core/Input/IPopup.h"

namespace engine::ui {
class Button;
}

namespace virel {

class CustomPopUpCanvas : public engine::Component, public IPopup {
public:
    // The close button's object, or null without one.
    engine::GameObject* GetDefaultSelection() override;
    // Seconds a gamepad player waits before the close button takes clicks.
    virtual float WaitBeforeClick() const { return 0.7f; }

    // Replaces the stored close callback (an empty one stores none).
    void RegisterCloseEvent(std::function<void()> callback);
    // Destroys the popup at the end of the frame and calls the close callback, once.
    void OnCloseButtonClicked();

    engine::ui::Button* CloseButton() const { return _closeButton.get(); }
    float EnableCloseButtonTimer() const { return _enableCloseButtonTimer; }
    // True once closed (or confirmed): the popup is on its way out.
    bool IsClosing() const { return _closing; }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Marks the popup closing and schedules its destruction; false when it was already closing.
    bool BeginClosing();
    // Forgets the close callback without calling it (a confirmed popup was answered).
    void DropCloseCallback() { _onCloseCallback = nullptr; }

private:
    engine::Ref<engine::ui::Button> _closeButton;
    std::function<void()> _onCloseCallback;
    float _enableCloseButtonTimer = 0.0f;
    std::string _closeButtonPath;
    bool _closing = false;
    engine::Subscription _closeClick;
};

} // namespace virel
