#pragma once
// The end-turn confirmation: a group kept inside the match HUD and shown and
// hidden by it (never destroyed). While enabled it counts as an open popup for
// the input layer; yes and no only raise their events, and the HUD decides.
// With "_canPressGamepadBackAsNo" the release of the menu "Cancel" answers no.
//
// Designer fields: "_endTurnConfirmYes", "_endTurnConfirmNo" (paths to buttons),
// "_canPressGamepadBackAsNo" (bool).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "game/Core/Input/IPopup.h"

namespace engine::ui {
class Button;
}

namespace virel {

class EndTurnPopup : public engine::Component, public IPopup {
public:
    engine::Event<> OnEndTurnConfirm;
    engine::Event<> OnEndTurnCancel;

    // The yes button's object.
    engine::GameObject* GetDefaultSelection() override;

    // For a HUD that builds the question in code instead of naming the buttons by path.
    void SetButtons(engine::ui::Button* yes, engine::ui::Button* no);
    engine::ui::Button* YesButton() const { return _endTurnConfirmYes.get(); }
    engine::ui::Button* NoButton() const { return _endTurnConfirmNo.get(); }

    engine::ui::Button* EndTurnConfirmYes() const { return _endTurnConfirmYes.get(); }
    engine::ui::Button* EndTurnConfirmNo() const { return _endTurnConfirmNo.get(); }
    bool CanPressGamepadBackAsNo() const { return _canPressGamepadBackAsNo; }
    void SetCanPressGamepadBackAsNo(bool value) { _canPressGamepadBackAsNo = value; }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ListenTo(engine::ui::Button* yes, engine::ui::Button* no);
    engine::ui::Button* ResolveButton(const std::string& path, const char* field);

    engine::Ref<engine::ui::Button> _endTurnConfirmYes;
    engine::Ref<engine::ui::Button> _endTurnConfirmNo;
    bool _canPressGamepadBackAsNo = false;
    std::string _yesPath;
    std::string _noPath;
    engine::Subscription _yesClick;
    engine::Subscription _noClick;
    engine::Subscription _backAsNo;
};

} // namespace virel
