#pragma once
// The popup that introduces an ally who has just joined: picture, name, the
// ally's ability and whether it joins the team now or unlocks in a chapter
// (a challenge recruit). The info button opens the ally's profile where the
// interface has one.
//
// Designer fields: CustomPopUpCanvas's, "_characterUnlockedLocaString" (localised, "{0}" for the chapter),
// "_SFX", "_restFloorsSFX" (audio events).
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/localization/LocalizedString.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/UI/Popups/CustomPopUpCanvas.h"

namespace engine::ui {
class Image;
}

namespace virel {

class UIButton;
class VirelText;

class AllyRecruitScreen : public CustomPopUpCanvas {
public:
    static constexpr const char* kAbilityNameNotSet = "NOT SET IN ABILITY DEF";

    void SetUpWithCharacter(CharacterTypes type, bool isChallengeLevel);
    void HandleInfoClicked();
    void HandleInfoClose();
    void UpdateInfoButtonVisbility();

    CharacterTypes CharacterType() const { return _characterType; }
    VirelText* CharacterName() const { return _characterName.get(); }
    const std::vector<engine::Ref<VirelText>>& AbilityNameTexts() const { return _abilityNameTexts; }
    VirelText* CharacterUnlockedText() const { return _characterUnlockedText.get(); }
    VirelText* JoinTheTeamText() const { return _joinTheTeamText.get(); }
    UIButton* NextButton() const { return _nextButton.get(); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    // While shown: the menu's "Button Secondary" opens the ally's profile, and the info button follows the input mode.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void BuildWidgets();

    engine::Ref<engine::ui::Image> _characterAvatar;
    engine::Ref<VirelText> _avatarInitial;
    engine::Ref<VirelText> _characterName;
    std::vector<engine::Ref<VirelText>> _abilityNameTexts;
    engine::Ref<VirelText> _abilityDescriptionText;
    engine::LocalizedString _characterUnlockedLocaString{"MatchEndTable", "recruit_unlocked"};
    engine::Ref<VirelText> _characterUnlockedText;
    engine::Ref<VirelText> _joinTheTeamText;
    engine::Ref<UIButton> _infoButton;
    engine::Subscription _secondaryAction;
    engine::Ref<UIButton> _nextButton;
    engine::AudioEvent _SFX;
    engine::AudioEvent _restFloorsSFX;
    CharacterTypes _characterType = CharacterTypes::None;
    engine::Subscription _infoClick;
    bool _built = false;
};

} // namespace virel
