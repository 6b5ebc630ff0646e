// The whole game played once as a person plays it: a new player from a fresh data folder, the game
// launched from its first scene, every step a touch on the rendered interface, frame by frame.
#include <gtest/gtest.h>

#include "game/HelperClasses/MatchSeed.h"
#include "tests/journey/JourneyPlayer.h"

namespace vtest {
namespace {

using flowtest::State;

class Journey : public JourneyPlayer {
protected:
    void SetUp() override {
        JourneyPlayer::SetUp();
        virel::MatchSeed::SetFixed(std::getenv("JOURNEY_SEED") ? std::atoi(std::getenv("JOURNEY_SEED")) : 5);
        sim.emplace();
        sim->AddTouchscreen();
    }
    void TearDown() override {
        virel::MatchSeed::SetFixed(std::nullopt);
        JourneyPlayer::TearDown();
    }
    static bool LobbyReady() {
        auto* lobby = CurrentScreen<virel::LobbyCanvas>();
        return lobby != nullptr && InState(State::Lobby) &&
               (Shown(lobby->StartButton()) || Shown(lobby->ContinueButton())) && !lobby->Notices()->IsOpen();
    }
    // From the splash through chapter zero into the lobby.
    void FirstStart() {
        Launch();
        ASSERT_TRUE(RunUntil([] { return ActiveSceneIs("Level_C0_Stage1"); })) << "a new player starts in chapter zero";
        ASSERT_TRUE(PlayUntil(LobbyReady, 60 * 60 * 20)) << Where();
        Note("lobby");
    }
};

TEST_F(Journey, ANewPlayerGoesFromTheSplashThroughAWholeRunToTheCreditsAndBackToTheLobby) {
    FirstStart();
    ASSERT_TRUE(LobbyReady());
    Press(CurrentScreen<virel::LobbyCanvas>()->StartButton(), "lobby");

    // The run's first match, played by the finger on the HUD.
    ASSERT_TRUE(PlayUntil([] { return InState(State::MatchResults); }, 60 * 60 * 10)) << Where();
    EXPECT_TRUE(choseTeam) << "the team was chosen on the loadout's pages";
    EXPECT_TRUE(Met("intro video") && Met("intro slides")) << Where();
    EXPECT_GT(throws, 0) << "the finger threw at the opponents";
    EXPECT_EQ(Runs()->CurrentChapterIndex(), 1);
    if (!Runs()->LatestMatchResults().DidPlayerWin) {
        // A lost match ends the run: its screens lead back to the lobby, where a new run starts.
        ASSERT_TRUE(PlayUntil(LobbyReady, 60 * 60 * 2)) << Where();
        EXPECT_TRUE(Met("summary") && Met("progression")) << Where();
        EXPECT_FALSE(Saves()->ActiveRunExists()) << "the lost run is over";
        Press(CurrentScreen<virel::LobbyCanvas>()->StartButton(), "lobby");
    }

    // The rest of the run: the matches won by knock-outs, every screen between them by touch, through
    // the final fight and the outro to the credits and back to the lobby.
    winByKnockOuts = true;
    ASSERT_TRUE(PlayUntil([] { return Saves()->GetPlayerFinishedGame() && LobbyReady(); }, 60 * 60 * 60)) << Where();
    for (const char* screen : {"summary", "level up", "progression", "recruit", "loadout map", "run outro", "credits"}) {
        EXPECT_TRUE(Met(screen)) << screen << " was never met: " << Where();
    }
    EXPECT_FALSE(Saves()->ActiveRunExists()) << "the finished run is closed";
}

} // namespace
} // namespace vtest
