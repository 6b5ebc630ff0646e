#include "game/UI/Popups/EndTurnPopup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/Core/Input/VirelInput.h"
#include "game/UI/Utils/UIButton.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(EndTurnPopup);

void EndTurnPopup::SetButtons(UIButton* yes, UIButton* no) {
    _endTurnConfirmYes = yes;
    _endTurnConfirmNo = no;
    if (yes != nullptr) {
        yes->onClick().Add([this] { OnEndTurnConfirm(); });
    }
    if (no != nullptr) {
        no->onClick().Add([this] { OnEndTurnCancel(); });
    }
}

engine::GameObject* EndTurnPopup::GetDefaultSelection() {
    return _endTurnConfirmYes ? _endTurnConfirmYes->gameObject() : nullptr;
}

void EndTurnPopup::OnEnable() { VirelInput::OnPopupShown(this); }

void EndTurnPopup::OnDisable() { VirelInput::OnPopupHidden(this); }

} // namespace virel
