#include "game/UI/Popups/EndTurnPopup.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputAction.h"
#include "game/Core/Input/VirelInput.h"
#include "game/UI/Utils/DesignerRef.h"
#include "game/UI/Utils/UIButton.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(EndTurnPopup);

void EndTurnPopup::Serialize(engine::Archive& archive) {
    archive.Field("_endTurnConfirmYes", _yesPath);
    archive.Field("_endTurnConfirmNo", _noPath);
    archive.Field("_canPressGamepadBackAsNo", _canPressGamepadBackAsNo);
}

void EndTurnPopup::Awake() {
    if (!_yesPath.empty() || !_noPath.empty()) {
        SetButtons(ResolveDesignerRef<UIButton>(*this, _yesPath, "_endTurnConfirmYes").get(),
                   ResolveDesignerRef<UIButton>(*this, _noPath, "_endTurnConfirmNo").get());
    }
}

void EndTurnPopup::SetButtons(UIButton* yes, UIButton* no) {
    _endTurnConfirmYes = engine::Ref<UIButton>(yes);
    _endTurnConfirmNo = engine::Ref<UIButton>(no);
    _yesClick = yes != nullptr ? yes->onClick().Subscribe([this] { OnEndTurnConfirm(); }) : engine::Subscription();
    _noClick = no != nullptr ? no->onClick().Subscribe([this] { OnEndTurnCancel(); }) : engine::Subscription();
}

engine::GameObject* EndTurnPopup::GetDefaultSelection() {
    return _endTurnConfirmYes ? _endTurnConfirmYes->gameObject() : nullptr;
}

void EndTurnPopup::SetCanPressGamepadBackAsNo(bool value) {
    _canPressGamepadBackAsNo = value;
    if (enabled() && gameObject()->activeInHierarchy()) {
        ListenToBack();
    }
}

void EndTurnPopup::ListenToBack() {
    _backAsNo.Reset();
    if (!_canPressGamepadBackAsNo) {
        return;
    }
    if (VirelInputActions* actions = VirelInput::Actions()) {
        if (engine::InputAction* cancel = actions->Menu().Cancel()) {
            _backAsNo = cancel->canceled().Subscribe(
                [this](const engine::InputAction::CallbackContext&) { OnEndTurnCancel(); });
        }
    }
}

void EndTurnPopup::OnEnable() {
    VirelInput::OnPopupShown(this);
    ListenToBack();
}

void EndTurnPopup::OnDisable() {
    VirelInput::OnPopupHidden(this);
    _backAsNo.Reset();
}

void EndTurnPopup::OnDestroy() {
    _yesClick.Reset();
    _noClick.Reset();
}

} // namespace virel
