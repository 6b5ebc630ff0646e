// A run played headless with one forced win and one forced loss, walked through every screen after each
// match by touches on the laid-out interface: the summary, the progression with its level-up and mastery
// popups, the next match; then the loss's summary, progression, the run-lost screen and the lobby.
#include "engine/core/SceneManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/MatchEnd/MatchSummaryCanvas.h"
#include "game/UI/MatchEnd/RunLostCanvas.h"
#include "tests/aftermatch/AfterMatchFixture.h"

namespace vtest {
namespace {

std::string LabelOf(engine::Component* button) {
    engine::Transform* label = button->transform()->Find("Label");
    return label != nullptr ? label->gameObject()->GetComponent<virel::VirelText>()->text() : std::string("(none)");
}

TEST_F(AfterMatchFlow, AWinAndALossWalkThroughEveryScreenToTheNextMatchAndTheLobby) {
    StartRunAtFirstMatch();
    const int firstLevel = run->CurrentLevelIndex();
    // Close to the next level for both, and one use short of mastering the heroine's ability.
    save->AcquireVirelAbility(AbilityTypes::PowerShot);
    save->AddCharacterXP(CharacterTypes::Virel, 20);
    save->AddCharacterXP(CharacterTypes::Lu, 20);
    save->saveData()->AbilityMasteries.push_back(SaveData::AbilityMastery{AbilityTypes::PowerShot, 11});

    PlayerStartsLoadedMatch();
    KnockOutSide(Team::Team2);
    MatchSummaryCanvas* summary = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (summary = Current<MatchSummaryCanvas>()) != nullptr; }, 600))
        << "the outro leads to the summary";
    EXPECT_EQ(summary->TitleText()->text(), "You won the match");
    EXPECT_EQ(LabelOf(summary->ContinueButton()), "Continue") << "from the match-end table";
    const MatchResults won = run->LatestMatchResults();
    ASSERT_TRUE(won.DidPlayerWin);
    ASSERT_EQ(won.VirelProgression.CurrentLevel, 2);
    ASSERT_EQ(won.AllyProgression.size(), 1u);
    ASSERT_EQ(won.AllyProgression[0].CurrentLevel, 2);
    Tap(summary->ContinueButton());
    WalkProgression();
    EXPECT_EQ(popups, (std::vector<std::string>{"VIREL levelled up!", "Ability mastered!", "LU levelled up!"}))
        << "one popup per level and one for the mastery, heroine first, then the mastery, then the ally";

    ASSERT_TRUE(RunUntil([&] { return run->CurrentLevelIndex() == firstLevel + 1 && CurrentMatch() != nullptr &&
                                      CurrentMatch()->IsSetupFullyCompleted; }, 600))
        << "the continue after a win blinks into the next level";
    EXPECT_EQ(run->CurrentChapterIndex(), 1);
    EXPECT_TRUE(save->ActiveRunExists());

    popups.clear();
    PlayerStartsLoadedMatch();
    KnockOutSide(Team::Team1);
    ASSERT_TRUE(RunUntil([&] { return (summary = Current<MatchSummaryCanvas>()) != nullptr; }, 600));
    EXPECT_EQ(summary->TitleText()->text(), "You lost the match");
    Tap(summary->ContinueButton());
    WalkProgression();
    EXPECT_TRUE(popups.empty()) << "the loss's experience reaches no new level";

    RunLostCanvas* lost = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (lost = Current<RunLostCanvas>()) != nullptr; }, 240))
        << "the continue after a loss ends the run";
    EXPECT_EQ(states->CurrentApplicationState(), State::RunLost);
    EXPECT_FALSE(save->ActiveRunExists());
    ASSERT_TRUE(Shown(lost->ExitButton()));
    EXPECT_EQ(LabelOf(lost->ExitButton()), "Back to lobby") << "from the match-end table";
    EXPECT_EQ(lost->QuipText()->text().empty(), false) << "a consolation line from the quips";
    Tap(lost->ExitButton());
    EXPECT_TRUE(RunUntil([&] { return states->CurrentApplicationState() == State::Lobby; }, 180));
    EXPECT_EQ(statesEntered.back(), State::Lobby);
    EXPECT_TRUE(engine::SceneManager::IsSceneLoaded(GameStateManager::kLobbyScene)) << "the lobby replaced the match";
    EXPECT_FALSE(engine::SceneManager::IsSceneLoaded(RunManager::kMatchScene));
}

} // namespace
} // namespace vtest
