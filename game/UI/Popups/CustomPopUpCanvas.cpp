#include "game/UI/Popups/CustomPopUpCanvas.h"

#include <utility>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiPath.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(CustomPopUpCanvas);

void CustomPopUpCanvas::Serialize(engine::Archive& archive) { archive.Field("_closeButton", _closeButtonPath); }

void CustomPopUpCanvas::Awake() {
    if (_closeButtonPath.empty()) {
        return;
    }
    engine::Transform* found = engine::UiPath::Resolve(transform(), _closeButtonPath);
    engine::ui::Button* button = found != nullptr ? found->gameObject()->GetComponent<engine::ui::Button>() : nullptr;
    if (button == nullptr) {
        VirelLog::Error(gameObject()->name() + ": _closeButton names '" + _closeButtonPath + "', which holds no button");
        return;
    }
    _closeButton = engine::Ref<engine::ui::Button>(button);
}

engine::GameObject* CustomPopUpCanvas::GetDefaultSelection() {
    return _closeButton ? _closeButton->gameObject() : nullptr;
}

void CustomPopUpCanvas::RegisterCloseEvent(std::function<void()> callback) { _onCloseCallback = std::move(callback); }

void CustomPopUpCanvas::Start() {
    if (engine::ui::Button* button = _closeButton.get()) {
        _closeClick = button->onClick().Subscribe([this] { OnCloseButtonClicked(); });
    }
}

void CustomPopUpCanvas::OnEnable() {
    VirelInput::OnPopupShown(this);
    if (VirelInput::InGamepadMode() && _closeButton && WaitBeforeClick() > 0.0f) {
        _closeButton->SetInteractable(false);
        _enableCloseButtonTimer = WaitBeforeClick();
    }
}

void CustomPopUpCanvas::Update() {
    if (_enableCloseButtonTimer <= 0.0f) {
        return;
    }
    _enableCloseButtonTimer -= engine::Time::unscaledDeltaTime();
    if (_enableCloseButtonTimer <= 0.0f && _closeButton) {
        _closeButton->SetInteractable(true);
    }
}

void CustomPopUpCanvas::OnDisable() {
    // A delay cut short must not leave the close button disabled for good: shown again outside
    // gamepad mode, nothing would enable it.
    if (_enableCloseButtonTimer > 0.0f && _closeButton) {
        _closeButton->SetInteractable(true);
    }
    _enableCloseButtonTimer = 0.0f;
    VirelInput::OnPopupHidden(this);
}

bool CustomPopUpCanvas::BeginClosing() {
    if (_closing) {
        return false;
    }
    _closing = true;
    engine::Object::Destroy(gameObject());
    return true;
}

void CustomPopUpCanvas::OnCloseButtonClicked() {
    BeginClosing();
    // Taken out before the call, so a close asked for from inside the callback finds none.
    std::function<void()> callback = std::exchange(_onCloseCallback, nullptr);
    if (callback) {
        callback();
    }
}

void CustomPopUpCanvas::OnDestroy() {
    _closeClick.Reset();
    std::function<void()> callback = std::exchange(_onCloseCallback, nullptr);
    if (callback) {
        callback();
    }
}

} // namespace virel
