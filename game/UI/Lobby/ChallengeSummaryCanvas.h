#pragma once
// The summary of the picked challenge: number, title, preview picture, the
// player's team for it and its reward character; confirming starts it behind a
// blink transition, after asking when another challenge's match is saved.
//
// Designer fields: "_confirmationPopupTemplate" (template name), "_saveGameConfirmationLocale"
// (confirmation texts; the main text holds {0} for the saved challenge's number and {1} for this one's),
// "_portraitCharacters" (the member kinds that have a portrait; all when empty).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/MetaGame/ChallengeDefinition.h"
#include "game/UI/Manager/GameScreenCanvas.h"
#include "game/UI/Popups/ConfirmationPopupTexts.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
}
} // namespace engine

namespace virel {

class ChallengeRewardPreviewUI;
class UIButton;
class VirelText;

class ChallengeSummaryCanvas : public GameScreenCanvas {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Show() override;
    void Hide() override;
    void OnNavigateBack() override;
    engine::GameObject* GetGamepadNavigationObjectToSelect() override;

    void ConfirmButtonPressed();
    void RewardCharacterButtonPressed();
    void CharacterInfoButtonPressed(const ChallengeCharacterDefinition& member);
    void StartChallenge();
    void StartChallengeLevel();
    // The number of the first challenge with that unlock key, -1 when none has it.
    int GetChallengeNumberWithKey(const std::string& key) const;

    UIButton* ConfirmButton() const { return _confirmButton.get(); }
    UIButton* BackButton() const { return _backButton.get(); }
    VirelText* NumberText() const { return _numberText.get(); }
    VirelText* TitleText() const { return _titleText.get(); }
    const std::vector<engine::Ref<engine::GameObject>>& InstantiatedPortraits() const { return _instantiatedPortraits; }
    engine::GameObject* EmptyPortraitFrameLeft() const { return _emptyPortraitFrameLeft.get(); }
    engine::GameObject* EmptyPortraitFrameRight() const { return _emptyPortraitFrameRight.get(); }
    engine::GameObject* RewardCharacterButtonRoot() const { return _rewardCharacterButtonRoot.get(); }
    ChallengeRewardPreviewUI* RewardPreview() const { return _challengeRewardPreviewUI.get(); }
    engine::ui::Image* PreviewImage() const { return _previewImage.get(); }
    engine::GameObject* PreviewFrame() const { return _previewFrame.get(); }

private:
    void BuildWidgets();
    bool HasPortrait(CharacterTypes type) const;

    engine::Ref<VirelText> _numberText;
    engine::Ref<VirelText> _titleText;
    engine::Ref<UIButton> _backButton;
    engine::Ref<UIButton> _confirmButton;
    std::vector<CharacterTypes> _portraitCharacters;
    engine::Ref<engine::GameObject> _portraitRow;
    engine::Ref<engine::GameObject> _emptyPortraitFrameLeft;
    engine::Ref<engine::GameObject> _emptyPortraitFrameRight;
    engine::Ref<engine::GameObject> _previewFrame;
    engine::Ref<engine::ui::Image> _previewImage;
    engine::Ref<engine::ui::Image> _rewardCharacterImage;
    engine::Ref<VirelText> _rewardCharacterInitial;
    engine::Ref<engine::GameObject> _rewardCharacterButtonRoot;
    engine::Ref<ChallengeRewardPreviewUI> _challengeRewardPreviewUI;
    ConfirmationPopupTexts _saveGameConfirmationLocale;
    std::string _confirmationPopupTemplate;
    std::vector<engine::Ref<engine::GameObject>> _instantiatedPortraits;
    bool _wasViewingRewardCharacter = false;
    std::string _wasViewingAllyCharacter;
    std::shared_ptr<const ChallengeDefinition> _challenge;
    bool _built = false;
};

} // namespace virel
