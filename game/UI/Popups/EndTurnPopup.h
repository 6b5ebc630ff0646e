#pragma once
// The end-turn question inside the match HUD: "yes" and "no" raise their events, and
// the HUD shows and hides the group (it is never destroyed). While enabled it is an
// open popup for the input layer, so the board under it takes no touches. With
// "_canPressGamepadBackAsNo" the release of the menu "Cancel" answers no.
//
// Designer fields: "_endTurnConfirmYes", "_endTurnConfirmNo" (paths to buttons),
// "_canPressGamepadBackAsNo" (bool). A HUD that makes its widgets in code hands the
// buttons over with SetButtons instead.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "game/Core/Input/IPopup.h"

namespace virel {

class UIButton;

class EndTurnPopup : public engine::Component, public IPopup {
public:
    engine::Event<> OnEndTurnConfirm;
    engine::Event<> OnEndTurnCancel;

    // The two answers; each click raises its event.
    void SetButtons(UIButton* yes, UIButton* no);
    // The yes button's object.
    engine::GameObject* GetDefaultSelection() override;

    UIButton* YesButton() const { return _endTurnConfirmYes.get(); }
    UIButton* NoButton() const { return _endTurnConfirmNo.get(); }
    bool CanPressGamepadBackAsNo() const { return _canPressGamepadBackAsNo; }
    void SetCanPressGamepadBackAsNo(bool value);

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ListenToBack();

    engine::Ref<UIButton> _endTurnConfirmYes;
    engine::Ref<UIButton> _endTurnConfirmNo;
    bool _canPressGamepadBackAsNo = false;
    std::string _yesPath;
    std::string _noPath;
    engine::Subscription _yesClick;
    engine::Subscription _noClick;
    engine::Subscription _backAsNo;
};

} // namespace virel
