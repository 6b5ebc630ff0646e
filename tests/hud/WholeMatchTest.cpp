// Whole matches played by a scripted finger on the screen against the computer, to a win or a loss.
#include <gtest/gtest.h>

#include <string>

#include "tests/hud/PointerPlayer.h"

namespace vtest {
namespace {

using virel::MatchManager;
using virel::Team;

// Plays matches to their end by alternating a scripted PointerPlayer with the computer.
// PlayToTheEnd runs the player's turn, waits out the computer's and repeats until the match is
// concluded; the tests then print the tally and compare the result text with the winner. Either
// outcome passes, since what is tested is that the match finishes. Two tests check the tally
// closely, with finger and with mouse, and two parameterised suites repeat the loop over a list of
// levels and one of level scenes.
class WholeMatch : public HudMatch {
protected:
    // Plays turns until the match ends; false on a hang or past the turn cap.
    bool PlayToTheEnd(PointerPlayer& player, int maxRounds) {
        for (int round = 0; round < maxRounds; ++round) {
            // The wait below also ends when the match does, so this stops the player from starting
            // a turn in a finished match.
            if (match->CurrentState() == MatchManager::State::Concluded) {
                return true;
            }
            if (!player.PlayTurn()) {
                // The function returns bool, which rules out the ASSERT macros; ADD_FAILURE
                // records the message and the return does the stopping.
                ADD_FAILURE() << "the player's turn hung in round " << round;
                return false;
            }
            // The computer's turn, then the next turn of the player or the end.
            if (!RunUntil(
                    [this] {
                        // Team1 being active is not enough: the turn change must be over and the
                        // board still before the player may touch it. The limit of 60 * 90 frames
                        // is 90 seconds at 60 frames a second.
                        return match->CurrentState() == MatchManager::State::Concluded ||
                               (match->CurrentActiveTeam() == Team::Team1 && !match->IsTurnChangeInProgress &&
                                BoardStill());
                    },
                    60 * 90)) {
                ADD_FAILURE() << "the computer's turn did not end in round " << round;
                return false;
            }
        }
        // Catches a match that ended during the last allowed round, after the check at the top of
        // the loop had run.
        return match->CurrentState() == MatchManager::State::Concluded;
    }

    static void Report(const PointerPlayer::Tally& tally, Team winner) {
        std::printf("  %d turns, %d moves, %d throws, %d cancelled, %d abilities; %s\n", tally.turns, tally.moves,
                    tally.throws, tally.cancelledInZone, tally.abilitiesUsed, winner == Team::Team1 ? "won" : "lost");
    }

    void ExpectTheResultOnScreen() {
        // Lets the HUD catch up with the end of the match before its text is read.
        Frames(2);
        ASSERT_TRUE(Shown(hud->ResultText())) << "the result shows";
        EXPECT_EQ(hud->ResultText()->text(), match->WinningTeam() == Team::Team1 ? "Victory!" : "Defeat");
    }
};

TEST_F(WholeMatch, AFingerPlaysAMatchToItsEndWalkingThrowingCancellingAndDashing) {
    StartOn("OpenField", {virel::CharacterTypes::Virel, virel::CharacterTypes::James, virel::CharacterTypes::Lu});
    PointerPlayer player(*this, true, true);
    ASSERT_TRUE(PlayToTheEnd(player, 40)) << "the match ended within 40 rounds";
    const PointerPlayer::Tally& tally = player.tally();
    Report(tally, match->WinningTeam());
    // Moves and throws depend on how the match goes, so they have just a lower bound, while the
    // cancel and the ability must each happen exactly once.
    EXPECT_GT(tally.moves, 0);
    EXPECT_GT(tally.throws, 0);
    EXPECT_EQ(tally.cancelledInZone, 1);
    EXPECT_EQ(tally.abilitiesUsed, 1);
    ExpectTheResultOnScreen();
}

TEST_F(WholeMatch, AMousePlaysAMatchToItsEndAsTheFingerDoes) {
    // Set before StartOn, so the mouse is in use from the start of the match.
    useMouse = true;
    StartOn("StonePillars", {virel::CharacterTypes::Virel, virel::CharacterTypes::James, virel::CharacterTypes::Lu});
    PointerPlayer player(*this, true, true);
    ASSERT_TRUE(PlayToTheEnd(player, 40)) << "the match ended within 40 rounds";
    Report(player.tally(), match->WinningTeam());
    EXPECT_GT(player.tally().moves, 0);
    EXPECT_GT(player.tally().throws, 0);
    EXPECT_EQ(player.tally().cancelledInZone, 1);
    ExpectTheResultOnScreen();
}

// WholeMatch is also the fixture of plain TEST_F tests, so the parameter comes in through
// WithParamInterface beside it.
class EveryLevel : public WholeMatch, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryLevel, AFingerPlaysItToAWinOrALoss) {
    StartOn(GetParam(), {virel::CharacterTypes::Virel, virel::CharacterTypes::Lu});
    PointerPlayer player(*this, false, false);
    ASSERT_TRUE(PlayToTheEnd(player, 40)) << "the match ended within 40 rounds";
    Report(player.tally(), match->WinningTeam());
    EXPECT_GT(player.tally().throws, 0);
    ExpectTheResultOnScreen();
}

// Makes one separately reported test per name, so a hang in one level does not hide the results of
// the others.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, EveryLevel,
                         ::testing::Values("OpenField", "BallsInTheOpen", "Courtyard", "StonePillars",
                                           "WalledCorridors"));

// The level scenes of runs, with their level scripts, spawners and scenery.
class EveryLevelScene : public EveryLevel {};

TEST_P(EveryLevelScene, AFingerPlaysItToAWinOrALoss) {
    // Goes through StartOnScene and not StartOn, which is why this suite has its own fixture
    // class: the names given to EveryLevel do not reach it, nor its names EveryLevel.
    StartOnScene(GetParam(), {virel::CharacterTypes::Virel, virel::CharacterTypes::Lu});
    PointerPlayer player(*this, false, false);
    ASSERT_TRUE(PlayToTheEnd(player, 40)) << "the match ended within 40 rounds";
    // Throws are printed but not required here, unlike in EveryLevel.
    Report(player.tally(), match->WinningTeam());
    ExpectTheResultOnScreen();
}

INSTANTIATE_TEST_SUITE_P(ShippedLevelScenes, EveryLevelScene,
                         ::testing::Values("Level_OpenField", "Level_BallsInTheOpen", "Level_Courtyard",
                                           "Level_StonePillars", "Level_WalledCorridors", "Level_Christmas_OpenField",
                                           "Level_Challenge_StonePillars", "Level_ChallengeWaves_Forest",
                                           "Level_ChallengeWaves_Street", "Level_Ch2_BossSplit"));

} // namespace
} // namespace vtest
