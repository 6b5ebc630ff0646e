#include "game/UI/Popups/ConfirmationPopup.h"

#include <utility>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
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

engine::ui::Text* ConfirmationPopup::ResolveText(const std::string& path, const char* field) {
    if (path.empty()) {
        return nullptr;
    }
    engine::Transform* found = engine::UiPath::Resolve(transform(), path);
    engine::ui::Text* text = found != nullptr ? found->gameObject()->GetComponent<engine::ui::Text>() : nullptr;
    if (text == nullptr) {
        VirelLog::Error(gameObject()->name() + ": " + field + " names '" + path + "', which holds no text");
    }
    return text;
}

void ConfirmationPopup::Awake() {
    CustomPopUpCanvas::Awake();
    _headerText = engine::Ref<engine::ui::Text>(ResolveText(_headerTextPath, "_headerText"));
    _mainText = engine::Ref<engine::ui::Text>(ResolveText(_mainTextPath, "_mainText"));
    _confirmText = engine::Ref<engine::ui::Text>(ResolveText(_confirmTextPath, "_confirmText"));
    _declineText = engine::Ref<engine::ui::Text>(ResolveText(_declineTextPath, "_declineText"));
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

void ConfirmationPopup::ShowTexts() {
    const std::pair<engine::ui::Text*, const std::string*> texts[] = {
        {_headerText.get(), &_header}, {_mainText.get(), &_main}, {_confirmText.get(), &_confirm},
        {_declineText.get(), &_decline}};
    for (const auto& [component, value] : texts) {
        if (component != nullptr) {
            component->SetText(*value);
        }
    }
}

} // namespace virel
