// The one-shot flags, each raised by the board or match event it names, and
// the waits that must never hold a part for ever.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "game/AbilityComponents/SpareAPDodgeAbility.h"
#include "game/Controllers/CameraHandlers/CameraController.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/LevelScripts/ChallengeLevelScript.h"
#include "tests/support/MatchHarness.h"

namespace {

using virel::BaseLevelScript;
using virel::PawnHandler;
using virel::Team;

class LevelScriptFlags : public vtest::MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        AddSaveService();
        extraLevelObjects.push_back({{"name", "Script"}, {"components", {{{"type", "ChallengeLevelScript"}}}}});
        ASSERT_TRUE(LoadMatchAsset("OpenField"));
        ASSERT_TRUE(StartMatch());
        script = engine::GameObject::Find("Script")->GetComponent<virel::ChallengeLevelScript>();
        ASSERT_NE(script, nullptr);
        player = FirstOf(Team::Team1);
        ASSERT_NE(player, nullptr);
    }
    // Steps a routine by hand until it ends; false when it is still going after maxFrames.
    bool EndsWithin(engine::Routine routine, int maxFrames) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (!routine.MoveNext()) {
                return true;
            }
            Frames(1);
        }
        return false;
    }

    virel::ChallengeLevelScript* script = nullptr;
    PawnHandler* player = nullptr;
};

TEST_F(LevelScriptFlags, MovementFlagRisesWhenThePawnWalks) {
    BaseLevelScript::FlagPtr flag = script->FlagMovement(player);
    EXPECT_FALSE(flag->isRaised);
    const virel::TilePos target = player->MapPos() + virel::TilePos(0, 1);
    board->StartCoroutine(board->MovePawnToTile(player, target, false));
    ASSERT_TRUE(RunUntil([&] { return flag->isRaised; }, 120));
}

TEST_F(LevelScriptFlags, SelectionFlagIgnoresOtherPawnsAndClearing) {
    PawnHandler* other = FirstOf(Team::Team2);
    BaseLevelScript::FlagPtr flag = script->FlagSelection(player);
    board->SetSelectedCharacter(other);
    board->SetSelectedCharacter(nullptr);
    EXPECT_FALSE(flag->isRaised);
    board->SetSelectedCharacter(player);
    EXPECT_TRUE(flag->isRaised);
}

TEST_F(LevelScriptFlags, DamageAndKnockOutFlagsReadTheHitPointsAtTheLoss) {
    PawnHandler* enemy = FirstOf(Team::Team2);
    enemy->SetHP(3);
    BaseLevelScript::FlagPtr damage = script->FlagDamage(enemy);
    BaseLevelScript::FlagPtr knockedOut = script->FlagKnockedOut(enemy);
    enemy->SetHP(1);
    EXPECT_TRUE(damage->isRaised);
    EXPECT_FALSE(knockedOut->isRaised) << "3 to 1 is no knock-out";
    enemy->SetHP(0);
    EXPECT_TRUE(knockedOut->isRaised);
}

TEST_F(LevelScriptFlags, FlagMadeAfterItsEventStaysDown) {
    PawnHandler* enemy = FirstOf(Team::Team2);
    enemy->SetHP(enemy->HP() - 1);
    BaseLevelScript::FlagPtr late = script->FlagDamage(enemy);
    Frames(2);
    EXPECT_FALSE(late->isRaised);
}

TEST_F(LevelScriptFlags, APUsedFlagHearsOnlyItsPawn) {
    PawnHandler* other = FirstOf(Team::Team2);
    BaseLevelScript::FlagPtr flag = script->FlagAPUsed(player);
    other->SetAP(other->AP() - 1);
    EXPECT_FALSE(flag->isRaised);
    player->SetAP(player->AP() - 1);
    EXPECT_TRUE(flag->isRaised);
}

TEST_F(LevelScriptFlags, EndTurnFlagRisesAtTheNextTurnStart) {
    BaseLevelScript::FlagPtr flag = script->FlagEndTurn();
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_TRUE(flag->isRaised);
}

TEST_F(LevelScriptFlags, UndoFlagRisesOnUndo) {
    BaseLevelScript::FlagPtr flag = script->FlagUndo();
    board->UndoSnapshots().push_back(board->CreateNewSnapShot());
    board->Undo();
    EXPECT_TRUE(flag->isRaised);
}

TEST_F(LevelScriptFlags, CameraFlagNeedsMoreThanItsDeltaWithoutWrapping) {
    ASSERT_TRUE(kestrel::Service<virel::CameraController>::IsValid());
    virel::CameraController* camera = kestrel::Service<virel::CameraController>::Instance();
    camera->SetCameraRotation(10.0f);
    Frames(1);
    BaseLevelScript::FlagPtr flag = script->FlagCameraRotated(30.0f);
    Frames(1);
    camera->SetCameraRotation(40.0f);
    Frames(3);
    EXPECT_FALSE(flag->isRaised) << "exactly the delta is not enough";
    camera->SetCameraRotation(41.0f);
    ASSERT_TRUE(RunUntil([&] { return flag->isRaised; }, 10));
}

TEST_F(LevelScriptFlags, VictoryAndEliminationFlagsRiseWhenTheOpponentsAreKnockedOut) {
    BaseLevelScript::FlagPtr victory = script->FlagVictory();
    BaseLevelScript::FlagPtr ownTeamOut = script->FlagTeamEliminated(Team::Team1);
    BaseLevelScript::FlagPtr opponentsOut = script->FlagTeamEliminated(Team::Team2);
    for (PawnHandler* enemy : TeamOf(Team::Team2)) {
        ASSERT_TRUE(KnockOut(enemy));
    }
    ASSERT_TRUE(RunUntil([&] { return victory->isRaised; }));
    EXPECT_TRUE(opponentsOut->isRaised);
    EXPECT_FALSE(ownTeamOut->isRaised);
}

TEST_F(LevelScriptFlags, VictoryFlagStaysDownAfterALoss) {
    BaseLevelScript::FlagPtr victory = script->FlagVictory();
    match->ForcePlayerLoseMatch();
    Frames(5);
    EXPECT_FALSE(victory->isRaised);
}

TEST_F(LevelScriptFlags, WaitsThatCannotHoldForEver) {
    EXPECT_TRUE(EndsWithin(script->WaitForFirstFlagRaised({}), 1)) << "an empty flag list ends at once";
    EXPECT_TRUE(EndsWithin(script->WaitForPawnsDead({}), 1));
    EXPECT_TRUE(EndsWithin(script->WaitForAllPawnsDead({}), 1));
    EXPECT_TRUE(EndsWithin(script->WaitForSeconds(0.0f), 1));
    engine::Routine neverRaised = script->WaitForFlagRaised(script->FlagUndo());
    EXPECT_FALSE(EndsWithin(std::move(neverRaised), 10));
    engine::Routine victory = script->WaitForVictory();
    match->ForcePlayerLoseMatch();
    EXPECT_TRUE(EndsWithin(std::move(victory), 3)) << "the end of the match ends every wait";
}

TEST_F(LevelScriptFlags, RaceEndsWithTheFirstOfItsRoutines) {
    BaseLevelScript::FlagPtr flag = script->FlagUndo();
    engine::Routine race = script->Race(script->WaitForSeconds(5.0f), script->WaitForFlagRaised(flag));
    for (int frame = 0; frame < 120; ++frame) {
        ASSERT_TRUE(race.MoveNext());
        Frames(1);
    }
    flag->isRaised = true;
    EXPECT_FALSE(race.MoveNext()) << "the flag ends the race before the 5 seconds";
    EXPECT_TRUE(EndsWithin(script->Race(script->WaitForSeconds(1.0f), script->WaitForFlagRaised(script->FlagUndo())),
                           70))
        << "without the flag the timer ends it";
}

TEST_F(LevelScriptFlags, PawnsDeadAcceptsBelowZeroButAllPawnsDeadWantsExactlyZero) {
    PawnHandler* enemy = FirstOf(Team::Team2);
    enemy->SetHPFromLevelScript(-1);
    EXPECT_TRUE(EndsWithin(script->WaitForPawnsDead({enemy}), 1));
    EXPECT_FALSE(EndsWithin(script->WaitForAllPawnsDead({enemy}), 3));
}

TEST_F(LevelScriptFlags, DodgeWaitExistsOnlyForAPawnThatCanDodge) {
    EXPECT_FALSE(script->WaitForPawnToDodge(player).has_value());
    EXPECT_FALSE(script->WaitForPawnToDeflect(player).has_value());
    auto* dodge = dynamic_cast<virel::SpareAPDodgeAbility*>(player->gameObject()->AddComponent("SpareAPDodgeAbility"));
    ASSERT_NE(dodge, nullptr);
    std::optional<engine::Routine> wait = script->WaitForPawnToDodge(player);
    ASSERT_TRUE(wait.has_value());
    ASSERT_TRUE(wait->MoveNext());
    dodge->OnDodged().Invoke();
    EXPECT_FALSE(wait->MoveNext());
}

TEST_F(LevelScriptFlags, DialogueWithoutAScreenAdvancesEachLineAfterItsTime) {
    EXPECT_FALSE(script->ShowDialogue({}).has_value()) << "no lines, no dialogue";
    virel::DialogueLineData line;
    line.Text = "Three waves. Keep the ball moving.";
    std::optional<engine::Coroutine> running = script->ShowDialogue({line, line});
    ASSERT_TRUE(running.has_value());
    const int lineFrames = static_cast<int>(BaseLevelScript::DialogueLineSeconds(line) * 60.0f);
    Frames(lineFrames);
    EXPECT_TRUE(running->IsRunning()) << "the second line is still up";
    EXPECT_TRUE(RunUntil([&] { return !running->IsRunning(); }, lineFrames + 5));
}

TEST_F(LevelScriptFlags, BlinkWithoutATransitionGoesOnAfterItsTimeoutAndActsOnce) {
    int eyesClosed = 0;
    engine::Coroutine blink = script->StartCoroutine(script->BlinkTransition({}, {}, [&] { ++eyesClosed; }));
    Frames(1);
    EXPECT_TRUE(virel::VirelInput::ShouldDisableInput());
    const int bound = static_cast<int>((1.0f + 2.0f * BaseLevelScript::BlinkTimeoutSeconds) * 60.0f) + 10;
    ASSERT_TRUE(RunUntil([&] { return !blink.IsRunning(); }, bound));
    EXPECT_EQ(eyesClosed, 1);
    EXPECT_FALSE(virel::VirelInput::ShouldDisableInput());
}

} // namespace
