/*
 * Links a confirm and a cancel button to the player's throw input and shows or hides both by the
 * throw setting. The click subscriptions are made in SetButtons and kept through disabling until
 * OnDestroy. Those that lead to Refresh exist only while the component is enabled, and OnEnable
 * refreshes at once to catch up with changes made in between.
 */
#include "game/UI/Accessibility/AccessibilityMatchHUD.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/Controllers/PlayerInputController.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/Utils/DesignerRef.h"
#include "game/UI/Utils/UIButton.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AccessibilityMatchHUD);

void AccessibilityMatchHUD::Serialize(engine::Archive& archive) {
    archive.Field("_button", _buttonPath);
    archive.Field("_cancelThrow", _cancelPath);
}

void AccessibilityMatchHUD::Awake() {
    // With both paths empty, buttons given earlier through SetButtons are kept; otherwise this
    // call replaces both, even if only one path is set.
    if (!_buttonPath.empty() || !_cancelPath.empty()) {
        SetButtons(ResolveDesignerRef<UIButton>(*this, _buttonPath, "_button").get(),
                   ResolveDesignerRef<UIButton>(*this, _cancelPath, "_cancelThrow").get());
    }
}

void AccessibilityMatchHUD::SetButtons(UIButton* confirm, UIButton* cancel) {
    _button = engine::Ref<UIButton>(confirm);
    _cancelThrow = engine::Ref<UIButton>(cancel);
    // A null button puts an empty subscription in place of the earlier one, so either button can
    // be left out.
    _confirmClick = confirm != nullptr ? confirm->onClick().Subscribe([] { PlayerInputController::RequestThrowBall(); })
                                       : engine::Subscription();
    _cancelClick = cancel != nullptr ? cancel->onClick().Subscribe([this] { OnCancelPressed(); }) : engine::Subscription();
    // An inactive component can skip this, since OnEnable refreshes when it becomes active.
    if (enabled() && gameObject()->activeInHierarchy()) {
        Refresh();
    }
}

void AccessibilityMatchHUD::Start() {
    _parentCanvas = engine::Ref<MatchHudCanvas>(gameObject()->GetComponentInParent<MatchHudCanvas>(true));
}

void AccessibilityMatchHUD::OnEnable() {
    Refresh();
    _whileEnabled += SettingsPref::OnThrowControlsChanged.Subscribe([this](ThrowControlType) { Refresh(); });
    _whileEnabled += AbilityEvents::AbilityAimStarted.Subscribe([this] { Refresh(); });
    // The board's aim event is joined only if a BoardManager exists at this moment. The setting
    // and ability events call Refresh either way.
    if (kestrel::Service<BoardManager>::IsValid()) {
        _whileEnabled += kestrel::Service<BoardManager>::Instance()->OnAimStarted.Subscribe([this](PawnHandler*) { Refresh(); });
    }
}

void AccessibilityMatchHUD::OnDisable() { _whileEnabled.Clear(); }

void AccessibilityMatchHUD::OnDestroy() {
    _whileEnabled.Clear();
    // The cancel handler captures this, so its subscription must not outlive the component.
    _confirmClick.Reset();
    _cancelClick.Reset();
}

void AccessibilityMatchHUD::Refresh() { ShowThrowButton(SettingsPref::ThrowControlType() == ThrowControlType::Buttons); }

void AccessibilityMatchHUD::ShowThrowButton(bool show) {
    for (UIButton* button : {_button.get(), _cancelThrow.get()}) {
        if (button != nullptr) {
            button->gameObject()->SetActive(show);
        }
    }
}

void AccessibilityMatchHUD::OnCancelPressed() {
    // The request goes out before the HUD is told. Until Start has found a parent canvas, a click
    // sends the request alone.
    PlayerInputController::RequestCancelThrow();
    if (MatchHudCanvas* hud = _parentCanvas.get()) {
        hud->NotifyCancelThrow();
    }
}

} // namespace virel
