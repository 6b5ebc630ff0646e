// The first start of the game on a fresh data folder: the splash and the sign-in lead a new player into
// chapter zero, a simulated finger plays it through to the boss fight's forced defeat, and its end
// screen leads to the lobby.
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSimulator.h"
#include "game/HelperClasses/MatchSeed.h"
#include "game/UI/Lobby/LobbyCanvas.h"
#include "tests/flow/StartupFixture.h"
#include "tests/tutorial/ChapterZeroPlayer.h"

namespace vtest {
namespace {

// A fixed seed, so the opening balls and the computer's moves are the same on every run.
class FirstStart : public ChapterZeroPlayer<flowtest::StartupTest> {
protected:
    void SetUp() override {
        ChapterZeroPlayer<flowtest::StartupTest>::SetUp();
        virel::MatchSeed::SetFixed(5);
    }
    void TearDown() override {
        virel::MatchSeed::SetFixed(std::nullopt);
        ChapterZeroPlayer<flowtest::StartupTest>::TearDown();
    }
};

TEST_F(FirstStart, ANewPlayerIsLedThroughChapterZeroAndEndsInTheLobby) {
    sim.emplace();
    sim->AddTouchscreen();
    Launch();
    ASSERT_TRUE(RunUntil([] { return ActiveSceneIs("Level_C0_Stage1"); })) << "a new player starts in chapter zero";
    const bool reached = PlayChapter(
        0, [] {},
        [] {
            virel::CanvasManager* canvases = Live<virel::CanvasManager>();
            auto* lobby = canvases != nullptr ? dynamic_cast<virel::LobbyCanvas*>(canvases->CurrentScreenCanvas()) : nullptr;
            return lobby != nullptr && InState(flowtest::State::Lobby) && lobby->StartButton()->gameObject()->activeSelf();
        });
    EXPECT_TRUE(reached) << "taps " << taps << ", throws " << throws << ", end turns " << endTurns << ", exits "
                         << exitTaps << ", state " << static_cast<int>(States()->CurrentApplicationState()) << ", scene "
                         << engine::SceneManager::GetActiveScene()->name() << ", screen "
                         << (Live<virel::CanvasManager>() && Live<virel::CanvasManager>()->CurrentScreenCanvas()
                                 ? Live<virel::CanvasManager>()->CurrentScreenCanvas()->gameObject()->name()
                                 : std::string("none"));
    ASSERT_NE(Saves(), nullptr);
    EXPECT_TRUE(Saves()->IsTutorialCompleted());
    EXPECT_FALSE(Saves()->ActiveRunExists()) << "chapter zero leaves no run behind";
    std::vector<std::string> levels;
    for (const std::string& scene : scenesLoaded) {
        if (scene.rfind("Level_", 0) == 0) {
            levels.push_back(scene);
        }
    }
    EXPECT_EQ(levels, (std::vector<std::string>{"Level_C0_Stage1", "Level_C0_Stage2", "Level_C0_Stage3", "Level_C0_Boss"}));
}

} // namespace
} // namespace vtest
