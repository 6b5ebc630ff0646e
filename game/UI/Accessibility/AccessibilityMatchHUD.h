#pragma once
// The confirm-throw and cancel-throw buttons of the button-based throw scheme:
// shown exactly while the throw-control setting is Buttons, checked when the
// component is enabled, whenever a throw or ability aim starts and whenever the
// setting changes. Confirm asks for the throw; cancel cancels it and tells the
// HUD the component belongs to.
//
// Designer fields: "_button" (confirm), "_cancelThrow" (paths to UIButtons).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"

namespace virel {

class MatchHudCanvas;
class UIButton;

class AccessibilityMatchHUD : public engine::Component {
public:
    void ShowThrowButton(bool show);
    void SetButtons(UIButton* confirm, UIButton* cancel);
    UIButton* ConfirmButton() const { return _button.get(); }
    UIButton* CancelButton() const { return _cancelThrow.get(); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Refresh();
    void OnCancelPressed();

    engine::Ref<UIButton> _button;
    engine::Ref<UIButton> _cancelThrow;
    engine::Ref<MatchHudCanvas> _parentCanvas;
    std::string _buttonPath;
    std::string _cancelPath;
    engine::Subscription _confirmClick;
    engine::Subscription _cancelClick;
    engine::SubscriptionList _whileEnabled;
};

} // namespace virel
