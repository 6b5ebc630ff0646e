// What the finger does reaches the in-match hints: a throw cancelled in the zone or by pulling
// back, and a tap on the world that deselects, on a real match after the scripted tutorial.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Core/Tutorial/TutorialManager.h"
#include "game/MetaGame/SaveData.h"
#include "tests/hud/HudFixture.h"

namespace vtest {
namespace {

using virel::PawnHandler;
using virel::Team;
using virel::TutorialManager;

class TutorialNotifications : public HudMatch {
protected:
    // The run's chapter decides which hints a match offers: 1 the throw hints, 2 also the deselect hint.
    void StartInChapter(int chapter) {
        virel::MatchSeed::SetFixed(matchSeed);
        AddSaveService();
        save->saveData()->RunShufflerData.ChapterIndex = chapter;
        save->Lineup() = {virel::CharacterTypes::Virel, virel::CharacterTypes::Lu};
        AddRunService();
        ASSERT_TRUE(LoadMatchAsset("OpenField"));
        ASSERT_NO_FATAL_FAILURE(BeginPlaying());
        ASSERT_TRUE(kestrel::Service<TutorialManager>::IsValid());
        hints = kestrel::Service<TutorialManager>::Instance();
        shown = TutorialManager::OnTutorialTextNeeded.Subscribe([this](const std::string& text) { texts.push_back(text); });
        dismissed = TutorialManager::OnTutorialDismiss.Subscribe([this] { ++dismissals; });
        heroine = FirstOf(Team::Team1);
        ASSERT_NE(heroine, nullptr);
    }

    void SelectAndPickUpTheBall() {
        Tap(ScreenOf(heroine->transform()->position()));
        ASSERT_EQ(board->SelectedPawn(), heroine);
        const virel::TilePos ball{3, 3};
        ASSERT_TRUE(HighlightedMoveTile(heroine, ball) == ball);
        Tap(ScreenOfTile(ball));
        ASSERT_TRUE(RunUntil([&] { return heroine->MapPos() == ball && BoardStill(); }, 600));
        ASSERT_TRUE(heroine->IsHoldingBall());
    }

    glm::vec2 PawnPoint() const { return ScreenOf(heroine->transform()->position()); }
    glm::vec2 PullPoint(float pull) const {
        return ScreenOf(heroine->transform()->position() + glm::vec3(0.0f, 0.0f, -pull));
    }
    // Left of the board, under no button: the world.
    static glm::vec2 EmptyWorld() { return {60.0f, 360.0f}; }

    std::string Active() const { return hints->CurrentActiveTutorial().value_or("none"); }
    bool Stored(const char* keyword) const { return save->CheckKeyword(keyword); }

    TutorialManager* hints = nullptr;
    PawnHandler* heroine = nullptr;
    std::vector<std::string> texts;
    int dismissals = 0;
    engine::Subscription shown;
    engine::Subscription dismissed;
};

TEST_F(TutorialNotifications, AThrowReleasedInTheCancelZoneIsLearntWhileItsHintShows) {
    StartInChapter(1);
    ASSERT_NO_FATAL_FAILURE(SelectAndPickUpTheBall());
    // Held past the hint's delay: the cancel hint comes up while the finger aims.
    PressAndDrag(PawnPoint(), PullPoint(2.5f), 20, 200);
    ASSERT_EQ(Active(), TutorialManager::TutorialThrowCancel);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_FALSE(Stored(TutorialManager::TutorialThrowCancel));

    DragTo(CentreOf(hud->CurrentThrowCancelZone().rectTransform.get()), 10, 5);
    Lift();
    Frames(5);
    EXPECT_TRUE(Stored(TutorialManager::TutorialThrowCancel)) << "the cancel is remembered for later matches";
    EXPECT_EQ(Active(), TutorialManager::TutorialHasBeenShown);
    EXPECT_GE(dismissals, 1) << "the hint went away";
    EXPECT_TRUE(heroine->IsHoldingBall());
}

TEST_F(TutorialNotifications, AThrowIsNotACancel) {
    StartInChapter(1);
    ASSERT_NO_FATAL_FAILURE(SelectAndPickUpTheBall());
    PressAndDrag(PawnPoint(), PullPoint(2.5f), 20, 60);
    Lift();
    ASSERT_TRUE(RunUntil([&] { return !heroine->IsHoldingBall() && BoardStill(); }, 900)) << "the release throws";
    EXPECT_FALSE(Stored(TutorialManager::TutorialThrowCancel));
}

TEST_F(TutorialNotifications, PullingBackUnderTheThresholdBeforeTheReleaseIsACancel) {
    StartInChapter(1);
    ASSERT_NO_FATAL_FAILURE(SelectAndPickUpTheBall());
    // Back to where the press began: the pull is read against the view of the press.
    const glm::vec2 press = PawnPoint();
    PressAndDrag(press, PullPoint(2.5f), 20, 30);
    ASSERT_EQ(touch->CurrentAimingState(), virel::TouchInputController::AimingState::InAimingPose);
    DragTo(press, 10, 5);
    Lift();
    Frames(5);
    EXPECT_TRUE(heroine->IsHoldingBall()) << "nothing was thrown";
    EXPECT_TRUE(Stored(TutorialManager::TutorialThrowCancel));
}

TEST_F(TutorialNotifications, ATapOnTheWorldCompletesTheDeselectHintButADragOverItDoesNot) {
    StartInChapter(2);
    Tap(PawnPoint());
    ASSERT_EQ(board->SelectedPawn(), heroine);
    ASSERT_EQ(Active(), TutorialManager::TutorialDeselectCharacter) << "selecting shows the deselect hint";

    // A drag that starts on the world keeps the selection and the hint.
    PressAndDrag(EmptyWorld(), EmptyWorld() + glm::vec2(0.0f, 120.0f), 10);
    Lift();
    EXPECT_EQ(board->SelectedPawn(), heroine);
    EXPECT_EQ(Active(), TutorialManager::TutorialDeselectCharacter);
    EXPECT_EQ(dismissals, 0);

    Tap(EmptyWorld());
    EXPECT_EQ(board->SelectedPawn(), nullptr);
    EXPECT_EQ(Active(), TutorialManager::TutorialHasBeenShown);
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(Stored(TutorialManager::TutorialDeselectCharacter));
}

} // namespace
} // namespace vtest
