#pragma once
// The popup previewing a challenge's reward character: its small portrait and a
// description naming it.
//
// Designer field: "_descriptionLocaString" ({"table", "key"}, with {0} for the character's name).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/localization/LocalizedString.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Input/IPopup.h"

namespace engine::ui {
class Image;
}

namespace virel {

class UIButton;
class VirelText;

class ChallengeRewardPreviewUI : public engine::Component, public IPopup {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void Show(CharacterTypes rewardCharacter);
    void CloseButtonPressed();
    engine::GameObject* GetDefaultSelection() override { return nullptr; }

    void SetDescription(engine::LocalizedString text) { _descriptionLocaString = std::move(text); }
    UIButton* CloseButton() const { return _closeButton.get(); }
    VirelText* DescriptionText() const { return _descriptionText.get(); }

private:
    void BuildWidgets();

    engine::Ref<UIButton> _closeButton;
    engine::Ref<engine::ui::Image> _rewardCharacterImage;
    engine::Ref<VirelText> _rewardCharacterInitial;
    engine::Ref<VirelText> _descriptionText;
    engine::LocalizedString _descriptionLocaString;
    bool processInput = false;
    bool _built = false;
};

} // namespace virel
