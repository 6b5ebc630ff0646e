#pragma once
// The end-turn question inside the match HUD: "yes" and "no" raise their events, and the HUD shows
// and hides the group. While enabled it is an open popup for the input layer, so the board under
// it takes no touches.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/Core/Input/IPopup.h"

namespace virel {

class UIButton;

class EndTurnPopup : public engine::Component, public IPopup {
public:
    engine::Event<> OnEndTurnConfirm;
    engine::Event<> OnEndTurnCancel;

    // The two answers; each click raises its event.
    void SetButtons(UIButton* yes, UIButton* no);
    engine::GameObject* GetDefaultSelection() override;
    void OnEnable() override;
    void OnDisable() override;

    UIButton* YesButton() const { return _endTurnConfirmYes.get(); }
    UIButton* NoButton() const { return _endTurnConfirmNo.get(); }

private:
    engine::Ref<UIButton> _endTurnConfirmYes;
    engine::Ref<UIButton> _endTurnConfirmNo;
};

} // namespace virel
