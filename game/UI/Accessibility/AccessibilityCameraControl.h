#pragma once
// The two hold buttons that turn the match camera in the button-based camera
// scheme, shown exactly while the camera-control setting is Buttons. The most
// recently pressed button still held drives the turn, by the accessibility
// settings' cameraRotateSpeed (degrees per 1/60 s), every frame it is held.
//
// Designer fields: "_leftButton", "_rightButton" (paths to UIHoldButtons).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"

namespace virel {

class UIHoldButton;

class AccessibilityCameraControl : public engine::Component {
public:
    void SetButtons(UIHoldButton* left, UIHoldButton* right);
    UIHoldButton* LeftButton() const { return _leftButton.get(); }
    UIHoldButton* RightButton() const { return _rightButton.get(); }
    bool ButtonHeld() const { return _buttonHeld; }
    UIHoldButton* CurrentButtonDown() const { return _currButtonDown.get(); }
    // The turn of this frame's hold: -speed, +speed or 0.
    float CurrentDelta() const;

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ApplyVisibility();
    void OnHoldChanged(UIHoldButton* button, bool held);
    void ListenToButtons();

    engine::Ref<UIHoldButton> _leftButton;
    engine::Ref<UIHoldButton> _rightButton;
    bool _buttonHeld = false;
    engine::Ref<UIHoldButton> _currButtonDown;
    float _cameraRotateSpeed = 2.0f;
    std::string _leftPath;
    std::string _rightPath;
    engine::SubscriptionList _whileEnabled;
};

} // namespace virel
