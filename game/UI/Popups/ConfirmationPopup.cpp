#include "game/UI/Popups/ConfirmationPopup.h"

#include <utility>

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

ENGINE_REGISTER_COMPONENT(ConfirmationPopup);

void ConfirmationPopup::Serialize(engine::Archive& archive) {
    CustomPopUpCanvas::Serialize(archive);
    archive.Field("_confirmButton", _confirmButtonPath);
    archive.Field("_headerText", _headerTextPath);
    archive.Field("_mainText", _mainTextPath);
    archive.Field("_confirmText", _confirmTextPath);
    archive.Field("_declineText", _declineTextPath);
    archive.Field("_allowCancelShortcut", _allowCancelShortcut);
}

void ConfirmationPopup::Awake() {
    CustomPopUpCanvas::Awake();
    if (_confirmButtonPath.empty()) {
        return;
    }
    engine::Transform* found = engine::UiPath::Resolve(transform(), _confirmButtonPath);
    engine::ui::Button* button = found != nullptr ? found->gameObject()->GetComponent<engine::ui::Button>() : nullptr;
    if (button == nullptr) {
        VirelLog::Error(gameObject()->name() + ": _confirmButton names '" + _confirmButtonPath +
                        "', which holds no button");
        return;
    }
    _confirmButton = engine::Ref<engine::ui::Button>(button);
}

void ConfirmationPopup::Start() {
    CustomPopUpCanvas::Start();
    if (engine::ui::Button* button = _confirmButton.get()) {
        _confirmClick = button->onClick().Subscribe([this] { OnClickConfirm(); });
    }
}

void ConfirmationPopup::OnEnable() {
    CustomPopUpCanvas::OnEnable();
    if (VirelInputActions* actions = VirelInput::Actions()) {
        if (engine::InputAction* cancel = actions->Menu().Cancel()) {
            _cancelShortcut = cancel->performed().Subscribe([this](const engine::InputAction::CallbackContext&) {
                if (_allowCancelShortcut) {
                    OnCloseButtonClicked();
                }
            });
        }
    }
}

void ConfirmationPopup::OnDisable() {
    _cancelShortcut.Reset();
    CustomPopUpCanvas::OnDisable();
}

engine::GameObject* ConfirmationPopup::GetDefaultSelection() {
    engine::ui::Button* cancel = CloseButton();
    if (cancel != nullptr && cancel->gameObject()->activeSelf()) {
        return cancel->gameObject();
    }
    return _confirmButton ? _confirmButton->gameObject() : nullptr;
}

void ConfirmationPopup::SetupConfirmButton(std::function<void()> onConfirm, const ConfirmationPopupTexts& texts,
                                           bool allowCancelShortcut, bool hideCancelButton) {
    _onConfirm = std::move(onConfirm);
    _allowCancelShortcut = allowCancelShortcut;
    _header = texts.Header().GetLocalizedString();
    _main = texts.MainText().IsEmpty() ? std::string() : texts.MainText().GetLocalizedString();
    _confirm = texts.Confirm().GetLocalizedString();
    _decline = texts.Cancel().GetLocalizedString();
    ShowTexts();
    if (engine::ui::Button* cancel = CloseButton()) {
        cancel->gameObject()->SetActive(!hideCancelButton);
    }
    if (hideCancelButton && enabled() && gameObject()->activeInHierarchy()) {
        // Registered again so that the input layer takes the new default selection.
        VirelInput::OnPopupHidden(this);
        VirelInput::OnPopupShown(this);
    }
}

void ConfirmationPopup::OverrideMainText(const std::string& text) {
    _main = text;
    ShowTexts();
}

void ConfirmationPopup::OnClickConfirm() {
    if (!BeginClosing()) {
        return;  // already closed or confirmed
    }
    DropCloseCallback();
    std::function<void()> callback = std::exchange(_onConfirm, nullptr);
    if (callback) {
        callback();
    }
}

void ConfirmationPopup::ShowTexts() {}

} // namespace virel
