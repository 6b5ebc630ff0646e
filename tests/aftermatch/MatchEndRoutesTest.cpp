// The ways on from the match summary and the progression screen's quiet cases, on real matches ended
// through their own end path and pressed by touch.
#include "game/Core/Managers/TransitionManager.h"
#include "game/MetaGame/ChallengeDefinitions.h"
#include "game/UI/MatchEnd/MatchSummaryCanvas.h"
#include "game/UI/Progression/AbilityProgressWidget.h"
#include "game/UI/Progression/CharacterProgressWidget.h"
#include "tests/aftermatch/AfterMatchFixture.h"

namespace vtest {
namespace {

class TutorialRoutes : public AfterMatchFlow {
protected:
    bool TutorialCompleted() const override { return false; }
};

TEST_F(TutorialRoutes, TheFirstTutorialLevelGoesOnAtOnceAndLaterOnesBlinkFirst) {
    run->StartRun();
    ASSERT_EQ(run->CurrentChapterIndex(), 0);
    PlayerStartsLoadedMatch();
    KnockOutSide(Team::Team2);
    MatchSummaryCanvas* summary = WaitForSummary();
    ASSERT_NE(summary, nullptr);
    auto* transitions = kestrel::Service<TransitionManager>::Instance();
    Tap(summary->ContinueButton());
    EXPECT_EQ(run->CurrentLevelIndex(), 1) << "straight into the next tutorial level";
    EXPECT_FALSE(transitions->IsTransitioning());
    EXPECT_EQ(Current<CharacterProgressCanvas>(), nullptr) << "no progression during the tutorial";

    PlayerStartsLoadedMatch();
    KnockOutSide(Team::Team2);
    summary = WaitForSummary();
    ASSERT_NE(summary, nullptr);
    Tap(summary->ContinueButton());
    Tap(summary->ContinueButton());
    EXPECT_TRUE(transitions->IsTransitioning()) << "a blink covers the change";
    EXPECT_EQ(run->CurrentLevelIndex(), 1) << "the level changes only once the screen is covered";
    ASSERT_TRUE(RunUntil([&] { return run->CurrentChapterIndex() == 1; }, 300));
    EXPECT_EQ(run->CurrentLevelIndex(), 0) << "one press, one level on";
}

TEST_F(AfterMatchFlow, AChallengeWonOrLostReturnsToTheChallengeList) {
    const auto challenges = ChallengeDefinitions::Load();
    ASSERT_FALSE(challenges->ChallengeSets.empty());
    const auto challenge = challenges->ChallengeSets[0].ChallengeList[0];
    for (const Team loser : {Team::Team2, Team::Team1}) {
        SCOPED_TRACE(ToString(loser));
        run->StartChallengeLevel(challenge);
        PlayerStartsLoadedMatch();
        KnockOutSide(loser);
        MatchSummaryCanvas* summary = WaitForSummary();
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->TitleText()->text(), loser == Team::Team2 ? "You won the match" : "You lost the match");
        Tap(summary->ContinueButton());
        EXPECT_TRUE(RunUntil([&] { return states->CurrentApplicationState() == State::ChallengeSelection; }, 60));
    }
}

TEST_F(AfterMatchFlow, NothingToGainShowsTheContinueButtonAfterTheShortDelayWithoutPopups) {
    run->StartRun();
    for (CharacterTypes character : {CharacterTypes::Virel, CharacterTypes::Lu}) {
        save->AddCharacterXP(character, save->GetCharacterDefinition(character)->MaxXP());
    }
    PlayerStartsLoadedMatch();
    KnockOutSide(Team::Team2);
    MatchSummaryCanvas* summary = WaitForSummary();
    ASSERT_NE(summary, nullptr);
    ASSERT_FALSE(run->LatestMatchResults().WasAnyProgressMade());
    Tap(summary->ContinueButton());
    CharacterProgressCanvas* progress = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (progress = Current<CharacterProgressCanvas>()) != nullptr; }, 60));
    EXPECT_FALSE(progress->MasteryWidget()->gameObject()->activeSelf()) << "no ability equipped, no mastery bar";
    EXPECT_FALSE(progress->AllyWidget(1)->gameObject()->activeSelf()) << "one ally, one ally bar";
    int frames = 0;
    while (!Shown(progress->ContinueButton()) && frames < 120) {
        EXPECT_EQ(progress->OpenLevelUpPopup(), nullptr);
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, CharacterProgressCanvas::SHORT_DELAY * 60.0f, 3.0f) << "no first pause and no bar moves";
    EXPECT_FLOAT_EQ(progress->VirelWidget()->BarValue(), 1.0f) << "a character at the top shows a full bar";
}

} // namespace
} // namespace vtest
