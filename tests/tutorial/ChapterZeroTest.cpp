// Chapter zero from a fresh save, played the way a person does: a simulated finger taps the dialogue on, presses OK,
// selects, walks, pulls back to throw and ends turns on the rendered screen, frame by frame, until the boss fight's
// forced defeat closes the chapter. Each seed deals other opening balls and other computer moves.
#include "game/HelperClasses/MatchSeed.h"
#include "tests/support/MatchHarness.h"
#include "tests/tutorial/ChapterZeroPlayer.h"

namespace vtest {
namespace {

class ChapterZero : public ChapterZeroPlayer<MatchHarness>, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        virel::MatchSeed::SetFixed(GetParam());
        AddSaveService(false);
        AddRunService();
        sim.emplace();
        sim->AddTouchscreen();
    }
    bool PlayChapter(int stubbornTurnsPerStage) {
        return ChapterZeroPlayer<MatchHarness>::PlayChapter(
            stubbornTurnsPerStage, [this] { run->StartRun(); }, [this] { return save->IsTutorialCompleted(); });
    }
};

TEST_P(ChapterZero, AFreshPlayerPlaysTheThreeStagesAndTheBossFightToItsForcedDefeat) {
    ASSERT_FALSE(save->IsTutorialCompleted());
    EXPECT_TRUE(PlayChapter(0)) << "taps " << taps << ", throws " << throws << ", end turns " << endTurns;
    EXPECT_EQ(scenes, (std::vector<std::string>{"Level_C0_Stage1", "Level_C0_Stage2", "Level_C0_Stage3", "Level_C0_Boss"}));
    EXPECT_GT(dialogueTaps, 10) << "every stage talks";
    EXPECT_GE(okTaps, 1) << "the boss fight's announcement has an OK button";
    EXPECT_GE(profileLessons, 1) << "the boss fight teaches the profile";
    EXPECT_EQ(pauseShownInProfileLesson, 0) << "no pausing away from the profile lesson";
    EXPECT_EQ(maskShownInProfileLesson, profileLessons) << "the board is dimmed behind the lesson";
    EXPECT_EQ(maskAfterProfileLesson, 0) << "and lit again once the profile was seen";
    EXPECT_GE(cameraTurns, 1) << "stage three holds the heroine until the camera turns";
    EXPECT_EQ(silhouetteAtCameraTurn, cameraTurns) << "meanwhile she stands as a silhouette without her HUD";
    EXPECT_EQ(silhouetteAfterCameraLesson, 0) << "and has her own look back once the camera turned";
    EXPECT_GE(throws, 4);
}

TEST_P(ChapterZero, APlayerWhoIgnoresTheHintsAndEndsTurnsStillGetsThroughEveryStage) {
    EXPECT_TRUE(PlayChapter(2)) << "taps " << taps << ", throws " << throws << ", end turns " << endTurns;
    ASSERT_GE(scenes.size(), 4u);
    EXPECT_EQ(scenes.back(), "Level_C0_Boss");
}

// 34 leaves the heroine in a corner where the only aims at the boss pull the finger off the screen; 91 puts the
// tile a ball lies beside under the selected pawn's profile button.
INSTANTIATE_TEST_SUITE_P(Seeds, ChapterZero, ::testing::Values(1, 34, 91));

} // namespace
} // namespace vtest
