#include "game/UI/Popups/EndTurnPopup.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiPath.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(EndTurnPopup);

void EndTurnPopup::Serialize(engine::Archive& archive) {
    archive.Field("_endTurnConfirmYes", _yesPath);
    archive.Field("_endTurnConfirmNo", _noPath);
    archive.Field("_canPressGamepadBackAsNo", _canPressGamepadBackAsNo);
}

engine::ui::Button* EndTurnPopup::ResolveButton(const std::string& path, const char* field) {
    if (path.empty()) {
        return nullptr;
    }
    engine::Transform* found = engine::UiPath::Resolve(transform(), path);
    engine::ui::Button* button = found != nullptr ? found->gameObject()->GetComponent<engine::ui::Button>() : nullptr;
    if (button == nullptr) {
        VirelLog::Error(gameObject()->name() + ": " + field + " names '" + path + "', which holds no button");
    }
    return button;
}

void EndTurnPopup::Awake() {
    if (!_yesPath.empty() || !_noPath.empty()) {
        ListenTo(ResolveButton(_yesPath, "_endTurnConfirmYes"), ResolveButton(_noPath, "_endTurnConfirmNo"));
    }
}

void EndTurnPopup::SetButtons(engine::ui::Button* yes, engine::ui::Button* no) { ListenTo(yes, no); }

void EndTurnPopup::ListenTo(engine::ui::Button* yes, engine::ui::Button* no) {
    _endTurnConfirmYes = engine::Ref<engine::ui::Button>(yes);
    _endTurnConfirmNo = engine::Ref<engine::ui::Button>(no);
    _yesClick.Reset();
    _noClick.Reset();
    if (yes != nullptr) {
        _yesClick = yes->onClick().Subscribe([this] { OnEndTurnConfirm(); });
    }
    if (no != nullptr) {
        _noClick = no->onClick().Subscribe([this] { OnEndTurnCancel(); });
    }
}

engine::GameObject* EndTurnPopup::GetDefaultSelection() {
    return _endTurnConfirmYes ? _endTurnConfirmYes->gameObject() : nullptr;
}

void EndTurnPopup::OnEnable() {
    VirelInput::OnPopupShown(this);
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

void EndTurnPopup::OnDisable() {
    VirelInput::OnPopupHidden(this);
    _backAsNo.Reset();
}

void EndTurnPopup::OnDestroy() {
    _yesClick.Reset();
    _noClick.Reset();
}

} // namespace virel
