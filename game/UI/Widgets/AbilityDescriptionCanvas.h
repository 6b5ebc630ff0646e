#pragma once
// The full-screen description of the selected pawn's ability: its name, text and
// clip; the close button returns to the match HUD.
//
// Designer fields: those of GameScreenCanvas, "_abilityNameText", "_abilityDescriptionText",
// "_abilityVideoPlayer", "_closeButton" (paths).
#include <string>

#include "engine/core/Subscription.h"
#include "game/Core/Abilities/UIAbilityDescription.h"
#include "game/UI/Manager/GameScreenCanvas.h"
#include "game/UI/Widgets/AbilityDescriptionWidget.h"

namespace virel {

class UIButton;

class AbilityDescriptionCanvas : public GameScreenCanvas {
public:
    void Show() override;
    void UpdateScreenInfo();
    void HandleCloseClicked();

    const AbilityDescriptionWidget& Widget() const { return _widget; }
    UIButton* CloseButton() const { return _closeButton.get(); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AbilityDescriptionWidget _widget;
    AbilityDescriptionWidget::Paths _paths;
    std::string _closeButtonPath;
    engine::Ref<UIButton> _closeButton;
    bool _hasDescription = false;
    UIAbilityDescription _lastSelectedAbilityDescription;
    engine::Subscription _closeClick;
    engine::Subscription _deviceModeChanged;
};

} // namespace virel
