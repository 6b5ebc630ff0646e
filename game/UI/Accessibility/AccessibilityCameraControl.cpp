/*
 * Turns the camera while one of two on-screen buttons is held. Hold events from the buttons decide
 * which of them is current, and Update sends the matching signed speed to the camera controller.
 * The subscriptions last from OnEnable to OnDisable, so a change of buttons on an active component
 * has to run both again.
 */
#include "game/UI/Accessibility/AccessibilityCameraControl.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/Controllers/CameraHandlers/CameraController.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Settings/AccessibilitySettings.h"
#include "game/UI/Utils/DesignerRef.h"
#include "game/UI/Utils/UIHoldButton.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AccessibilityCameraControl);

void AccessibilityCameraControl::Serialize(engine::Archive& archive) {
    archive.Field("_leftButton", _leftPath);
    archive.Field("_rightButton", _rightPath);
}

void AccessibilityCameraControl::Awake() {
    // Without a designer path, buttons set earlier through SetButtons stay. One path is enough for
    // both references to be resolved anew.
    if (!_leftPath.empty() || !_rightPath.empty()) {
        _leftButton = ResolveDesignerRef<UIHoldButton>(*this, _leftPath, "_leftButton");
        _rightButton = ResolveDesignerRef<UIHoldButton>(*this, _rightPath, "_rightButton");
    }
}

void AccessibilityCameraControl::SetButtons(UIHoldButton* left, UIHoldButton* right) {
    _leftButton = engine::Ref<UIHoldButton>(left);
    _rightButton = engine::Ref<UIHoldButton>(right);
    // The old buttons' subscriptions are in _whileEnabled, so this pair of calls drops them before
    // it listens to the new buttons. An inactive component needs neither, as OnEnable subscribes
    // later.
    if (enabled() && gameObject()->activeInHierarchy()) {
        OnDisable();
        OnEnable();
    }
}

void AccessibilityCameraControl::OnEnable() {
    // A hold from before the last disable is forgotten, because its release may have come while
    // nothing was listening.
    _buttonHeld = false;
    _currButtonDown.reset();
    ApplyVisibility();
    ListenToButtons();
    // A change of the setting also ends a turn in progress: Update does nothing until the next
    // hold event arrives.
    _whileEnabled += SettingsPref::OnCameraControlsChanged.Subscribe([this](CameraControlType) {
        ApplyVisibility();
        _buttonHeld = false;
        _currButtonDown.reset();
    });
    if (kestrel::Service<CanvasManager>::IsValid()) {
        // The speed is read once per enabling. Without a CanvasManager the previous value stays,
        // at first 2.
        _cameraRotateSpeed = kestrel::Service<CanvasManager>::Instance()->AccessibilitySettings()->cameraRotateSpeed;
    }
}

void AccessibilityCameraControl::ListenToButtons() {
    for (UIHoldButton* button : {_leftButton.get(), _rightButton.get()}) {
        if (button != nullptr) {
            _whileEnabled += button->OnPointerHoldChanged.Subscribe(
                [this](UIHoldButton* changed, bool held) { OnHoldChanged(changed, held); });
        }
    }
}

void AccessibilityCameraControl::OnDisable() { _whileEnabled.Clear(); }

void AccessibilityCameraControl::ApplyVisibility() {
    const bool show = SettingsPref::CameraControlType() == CameraControlType::Buttons;
    for (UIHoldButton* button : {_leftButton.get(), _rightButton.get()}) {
        if (button != nullptr) {
            button->gameObject()->SetActive(show);
        }
    }
}

void AccessibilityCameraControl::OnHoldChanged(UIHoldButton* button, bool held) {
    if (held) {
        // The newest press takes over even while the other button is still held, so two held
        // buttons do not cancel each other out.
        _currButtonDown = engine::Ref<UIHoldButton>(button);
    }
    const bool leftHeld = _leftButton && _leftButton->IsHeldDown();
    const bool rightHeld = _rightButton && _rightButton->IsHeldDown();
    _buttonHeld = leftHeld || rightHeld;
    if (!_buttonHeld) {
        _currButtonDown.reset();
        return;
    }
    // After a release the turn passes to the button still down. Press left, then right, and right
    // is current; let go of right and left takes over again.
    if (!held) {
        if (button == _rightButton.get() && leftHeld) {
            _currButtonDown = _leftButton;
        } else if (button == _leftButton.get() && rightHeld) {
            _currButtonDown = _rightButton;
        }
    }
}

float AccessibilityCameraControl::CurrentDelta() const {
    if (!_buttonHeld || !_currButtonDown) {
        return 0.0f;
    }
    if (_currButtonDown.get() == _leftButton.get()) {
        return -_cameraRotateSpeed;
    }
    // A current button that is no longer one of the pair, as after SetButtons on a disabled
    // component, gives 0.
    return _currButtonDown.get() == _rightButton.get() ? _cameraRotateSpeed : 0.0f;
}

void AccessibilityCameraControl::Update() {
    if (!_buttonHeld) {
        return;
    }
    if (kestrel::Service<CameraController>::IsValid()) {
        kestrel::Service<CameraController>::Instance()->RotateCameraWithFrameRateFix(CurrentDelta(), false);
    }
}

} // namespace virel
