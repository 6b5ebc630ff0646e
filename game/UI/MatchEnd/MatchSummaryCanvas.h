#pragma once
// The screen shown when a match has ended (the MatchResults state): a won or
// lost title and one continue button, which leads to the challenge list after
// a challenge, into the next tutorial level during the tutorial, and to the
// progression screen otherwise.
//
// Designer fields: "_youWonTheMatchText", "_youLostTheMatchText" (localised strings),
// "_allyRecruitPopup" (popup template).
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "engine/localization/LocalizedString.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/UI/Manager/GameScreenCanvas.h"

namespace virel {

class UIButton;
class VirelText;

class MatchSummaryCanvas : public GameScreenCanvas {
public:
    void Show() override;
    void OnNextButtonPressed();
    // A challenge's recruit: the popup, then back to the challenge list once it is dismissed.
    engine::Routine ShowAllyRecruitmentPopUp(CharacterTypes type);

    UIButton* ContinueButton() const { return _continueButton.get(); }
    VirelText* TitleText() const { return _titleText.get(); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void BuildWidgets();

    engine::Ref<UIButton> _continueButton;
    engine::Ref<VirelText> _titleText;
    engine::LocalizedString _youWonTheMatchText{"MatchEndTable", "summary_won"};
    engine::LocalizedString _youLostTheMatchText{"MatchEndTable", "summary_lost"};
    std::string _allyRecruitPopup = "ui/AllyRecruitPopup";
    engine::Subscription _continueClick;
    bool _built = false;
};

} // namespace virel
