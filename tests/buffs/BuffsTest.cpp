// Buffs on a pawn of a loaded match: no stacking, each buff's effect through its
// hook, and buffs coming back through the snapshot flag word.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/GameObject.h"
#include "game/Controllers/GoalAI/AIBoardState.h"
#include "engine/core/Templates.h"
#include "game/AbilityComponents/BonusHPBuff.h"
#include "game/AbilityComponents/BuffRestoreHandler.h"
#include "game/AbilityComponents/ChargedBallBuff.h"
#include "game/AbilityComponents/CounterBuff.h"
#include "game/AbilityComponents/DamageGateBallBuff.h"
#include "game/AbilityComponents/DefenderBuff.h"
#include "game/AbilityComponents/MovementSpeedBuff.h"
#include "game/AbilityComponents/PlusOneShotDamageBuff.h"
#include "game/AbilityComponents/TrapCageDebuff.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Abilities/IBallHitReceivedHandler.h"
#include "game/Core/Abilities/IChargedBall.h"
#include "game/Core/Abilities/IDeflectBallHit.h"
#include "game/Core/Abilities/IMovementSpeedBuff.h"
#include "game/Core/Abilities/IShotDamageOverride.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "tests/support/MatchHarness.h"

namespace {

using virel::BaseBuffComponent;
using virel::BoardMovableState;
using virel::PawnHandler;
using virel::Team;

class Buffs : public vtest::MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        ASSERT_TRUE(LoadMatch(engine::Json{{"_levelAsset", "OpenField"}, {"SkipLoadoutPhase", true}}));
        pawn = FirstOf(Team::Team1);
        other = FirstOf(Team::Team2);
        ASSERT_NE(pawn, nullptr);
        ASSERT_NE(other, nullptr);
    }
    void TearDown() override {
        for (const auto& line : _log.errors()) ADD_FAILURE() << line;
        virel::AbilityEvents::ClearAllListeners();
        MatchHarness::TearDown();
    }

    // The match scene's restore handler, with the shipped buff templates.
    void AddRestoreHandler() {
        engine::Templates::Register(
            "test/BuffRestore",
            engine::Json{{"name", "BuffRestore"},
                         {"components",
                          {{{"type", "BuffRestoreHandler"},
                            {"fields",
                             {{"_trapCageDebuff", "buffs/TrapCageDebuff"},
                              {"_defenderBuff", "buffs/DefenderBuff"},
                              {"_chargedBallBuff", "buffs/ChargedBallBuff"},
                              {"_counterBuff", "buffs/CounterBuff"},
                              {"_movementSpeedBuff", "buffs/MovementSpeedBuff"}}}}}}});
        engine::Templates::Instantiate("test/BuffRestore", glm::vec3(0.0f), glm::quat(1, 0, 0, 0), nullptr);
        Frames(1);
    }

    BoardMovableState TileState() const { return board->GetBoardMovableStateForTile(pawn->MapPos()); }

    PawnHandler* pawn = nullptr;
    PawnHandler* other = nullptr;
};

TEST_F(Buffs, ABuffOfAHeldClassIsNeitherStackedNorRefreshed) {
    auto* first = dynamic_cast<virel::DefenderBuff*>(pawn->AddBuff("buffs/DefenderBuff"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pawn->AddBuff("buffs/DefenderBuff"), nullptr);
    EXPECT_EQ(pawn->AddBuff("buffs/DefenderBuffOneTurn"), nullptr);
    EXPECT_EQ(pawn->GetAbilityComposition()->GetBuff<virel::DefenderBuff>(), first);

    ASSERT_NE(pawn->AddBuff<virel::PlusOneShotDamageBuff>(), nullptr);
    EXPECT_EQ(pawn->AddBuff<virel::PlusOneShotDamageBuff>(), nullptr);
    EXPECT_EQ(pawn->GetAbilityComposition()->BuffCount(), 2);
    EXPECT_EQ(pawn->GetBuffFlags(), BaseBuffComponent::DefenderBuff | BaseBuffComponent::PlusOneShotDamage);
}

TEST_F(Buffs, AHeldBuffIsRecognisedInsideATemplatesChildrenAndBaseWithoutACopyBeingMade) {
    engine::Templates::Register("test/buffs/FlashingSpeed",
                                engine::Json{{"name", "FlashingSpeed"},
                                             {"components",
                                              {{{"type", "MovementSpeedBuff"},
                                                {"fields", {{"_buffFlash_vfx", "vfx/MemoriaOwnerFlash"},
                                                            {"_flash_sfx", "Play_SpeedFlash"}}}}}}});
    engine::Templates::Register("test/buffs/SpeedInChild",
                                engine::Json{{"name", "SpeedInChild"},
                                             {"children", {{{"template", "test/buffs/FlashingSpeed"}}}}});
    engine::Templates::Register("test/buffs/SpeedFromBase",
                                engine::Json{{"name", "SpeedFromBase"}, {"template", "test/buffs/FlashingSpeed"}});
    engine::Audio::recorder()->Clear();
    ASSERT_NE(pawn->AddBuff("test/buffs/SpeedInChild"), nullptr);
    EXPECT_EQ(engine::Audio::recorder()->CountPosts("Play_SpeedFlash"), 1u);
    EXPECT_EQ(pawn->AddBuff("test/buffs/SpeedFromBase"), nullptr);
    EXPECT_EQ(pawn->AddBuff("test/buffs/SpeedInChild"), nullptr);
    EXPECT_EQ(engine::Audio::recorder()->CountPosts("Play_SpeedFlash"), 1u) << "a refused copy would flash again";
    EXPECT_EQ(pawn->GetAbilityComposition()->BuffCount(), 1);
}

TEST_F(Buffs, BonusHitPointsRaiseTheMaximumAndHealToIt) {
    pawn->SetHP(1);
    const int max = pawn->MaxHP();
    ASSERT_NE(pawn->AddBuff("buffs/BonusHPBuff"), nullptr);
    EXPECT_EQ(pawn->MaxHP(), max + 1);
    EXPECT_EQ(pawn->HP(), max + 1);
}

TEST_F(Buffs, PlusOneShotDamageAddsToEveryHit) {
    pawn->AddBuff("buffs/PlusOneShotDamageBuff");
    virel::IShotDamageOverride* hook = nullptr;
    ASSERT_TRUE(pawn->TryGetAbilityComponent(hook));
    EXPECT_EQ(hook->GetShotDamage(2, true), 3);
    EXPECT_EQ(hook->GetShotDamage(1, false), 2);
    EXPECT_EQ(pawn->GetBuffFlags(), BaseBuffComponent::PlusOneShotDamage);
}

TEST_F(Buffs, DamageGateBonusAppliesToOneHitOrEndsWithTheThrow) {
    pawn->AddBuff("buffs/DamageGateBallBuff");
    virel::IDamageGate* gate = nullptr;
    ASSERT_TRUE(pawn->TryGetAbilityComponent(gate));
    EXPECT_EQ(gate->BonusDamage(), 1);
    EXPECT_EQ(pawn->GetBuffFlags(), BaseBuffComponent::DamageGateBuff);
    virel::IChargedBall* charge = nullptr;
    ASSERT_TRUE(pawn->TryGetAbilityComponent(charge));
    EXPECT_EQ(charge->GetExtraDamage(), 1);
    EXPECT_EQ(pawn->GetBuffFlags(), 0);

    Frames(1);
    pawn->AddBuff("buffs/DamageGateBallBuff");
    ASSERT_EQ(pawn->GetBuffFlags(), BaseBuffComponent::DamageGateBuff);
    board->OnPawnThrowBallComplete.Invoke(other);
    EXPECT_EQ(pawn->GetBuffFlags(), 0);
}

TEST_F(Buffs, TheBallsDamagePotentialAndTheComputersLookAheadReadAChargeWithoutUsingItUp) {
    pawn->AddBuff("buffs/DamageGateBallBuff");
    virel::DynamicBallHandler* ball = board->DynamicBallInstance();
    ASSERT_NE(ball, nullptr);
    ball->SetPredictedDamages(pawn);
    EXPECT_EQ(ball->GetCurrentDamagePotential(), 2);
    virel::AIBoardState state;
    state.PopulateFromBoard();
    const auto entry = std::find_if(state.PawnStates().begin(), state.PawnStates().end(),
                                    [&](const virel::AIPawnState& p) { return p.PawnInstance == pawn; });
    ASSERT_NE(entry, state.PawnStates().end());
    EXPECT_EQ(entry->ChargedBallDamage, 1);
    EXPECT_EQ(pawn->GetBuffFlags(), BaseBuffComponent::DamageGateBuff) << "the charge is still there for the real throw";
}

TEST_F(Buffs, MovementSpeedLastsUntilItsOwnPawnUsesABonusMove) {
    pawn->AddBuff("buffs/MovementSpeedBuff");
    virel::IMovementSpeedBuff* speed = nullptr;
    ASSERT_TRUE(pawn->TryGetAbilityComponent(speed));
    EXPECT_EQ(speed->GetMovementSpeed(), 1);
    virel::AbilityEvents::NotifyBonusMoveUsed(other);
    EXPECT_EQ(pawn->GetBuffFlags(), BaseBuffComponent::MovementSpeedBuff);
    virel::AbilityEvents::NotifyBonusMoveUsed(pawn);
    EXPECT_EQ(pawn->GetBuffFlags(), 0);
}

TEST_F(Buffs, DefenderDeflectsOneHitAndTheOneTurnFormEndsAtTheTurnReset) {
    auto* shield = dynamic_cast<virel::DefenderBuff*>(pawn->AddBuff("buffs/DefenderBuff"));
    ASSERT_NE(shield, nullptr);
    int deflected = 0;
    int announced = 0;
    shield->OnDeflected().Add([&] { ++deflected; });
    virel::AbilityEvents::BallDeflected.Add([&](PawnHandler* who) { announced += who == pawn ? 1 : 100; });
    pawn->OnResetForNewTurn.Invoke();
    ASSERT_EQ(pawn->GetBuffFlags(), BaseBuffComponent::DefenderBuff) << "an unspent lasting shield survives the reset";
    virel::IDeflectBallHit* hook = nullptr;
    ASSERT_TRUE(pawn->TryGetAbilityComponent(hook));
    EXPECT_TRUE(hook->CanDeflect());
    EXPECT_TRUE(hook->TryDeflect());
    EXPECT_FALSE(hook->CanDeflect());
    EXPECT_EQ(deflected, 1);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(pawn->GetBuffFlags(), 0);

    Frames(1);
    ASSERT_NE(pawn->AddBuff("buffs/DefenderBuffOneTurn"), nullptr);
    pawn->OnResetForNewTurn.Invoke();
    EXPECT_EQ(pawn->GetBuffFlags(), 0);
}

TEST_F(Buffs, TrapCageLocksAndBlocksUntilTheLockEnds) {
    ASSERT_EQ(TileState(), BoardMovableState::DynamicBlocked);
    ASSERT_NE(pawn->AddBuff("buffs/TrapCageDebuff"), nullptr);
    EXPECT_TRUE(pawn->IsLocked());
    EXPECT_EQ(TileState(), BoardMovableState::StaticBlocked);
    pawn->SetTurnsBeforeUnlock(0);
    EXPECT_EQ(pawn->GetBuffFlags(), 0);
    EXPECT_EQ(TileState(), BoardMovableState::DynamicBlocked);
}

TEST_F(Buffs, AChargedBallGivesItsBonusToTheFirstHitAndTravelsWithAPass) {
    auto* charge = dynamic_cast<virel::ChargedBallBuff*>(pawn->AddBuff("buffs/ChargedBallBuff"));
    ASSERT_NE(charge, nullptr);
    int ended = 0;
    charge->OnDeactivate.Add([&] { ++ended; });
    EXPECT_EQ(charge->GetExtraDamage(), 1);

    // Caught its own ball: the charge stays.
    charge->ApplyBallPassSecondaryEffect(pawn);
    EXPECT_EQ(pawn->GetBuffFlags(), BaseBuffComponent::ChargeBall);
    // Passed on: the receiver holds the charge now.
    charge->ApplyBallPassSecondaryEffect(other);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(pawn->GetBuffFlags(), 0);
    auto* moved = other->GetAbilityComposition()->GetBuff<virel::ChargedBallBuff>();
    ASSERT_NE(moved, nullptr);

    moved->OnHitApplied(false, pawn);
    EXPECT_EQ(other->GetBuffFlags(), BaseBuffComponent::ChargeBall);
    moved->OnHitApplied(true, pawn);
    EXPECT_EQ(other->GetBuffFlags(), 0);
}

TEST_F(Buffs, AUsedChargeTakesTheTrailItLentTheBallWithIt) {
    auto* charge = dynamic_cast<virel::ChargedBallBuff*>(pawn->AddBuff("buffs/ChargedBallBuff"));
    ASSERT_NE(charge, nullptr);
    engine::GameObject* trail = nullptr;
    ASSERT_TRUE(charge->TryGetBallTrailInstance(trail));
    ASSERT_NE(trail, nullptr) << "the shipped charge has a trail";
    const engine::Ref<engine::GameObject> lent(trail);
    virel::DynamicBallHandler* ball = board->DynamicBallInstance();
    ASSERT_NE(ball, nullptr);
    ball->SetCustomTrailForFlight(trail);
    ASSERT_EQ(trail->transform()->parent(), ball->transform());
    pawn->RemoveBuff<virel::ChargedBallBuff>();
    Frames(1);
    EXPECT_FALSE(lent) << "no hidden trail is left on the ball after each charged throw";
}

TEST_F(Buffs, OneHitChargesAddToTheFirstHitOnlyWhenTwoHitsLandInOneFrame) {
    pawn->AddBuff("buffs/ChargedBallBuff");
    pawn->AddBuff("buffs/DamageGateBallBuff");
    other->SetNewHP(10, 10);
    Frames(1);
    std::vector<int> damages;
    board->OnPawnDamagedByBall.Add(this, [&](PawnHandler*, int damage) { damages.push_back(damage); });
    // The frame's walk still holds both charges after they remove themselves.
    board->ShotHitEnemyPawn(pawn, other, glm::vec3(1.0f, 0.0f, 0.0f), true);
    board->ShotHitEnemyPawn(pawn, other, glm::vec3(1.0f, 0.0f, 0.0f), false);
    board->OnPawnDamagedByBall.RemoveAll(this);
    EXPECT_EQ(damages, (std::vector<int>{3, 1}));
    EXPECT_EQ(other->HP(), 6);
    EXPECT_EQ(pawn->GetBuffFlags(), 0);
}

TEST_F(Buffs, ACounterIsReadyUntilItsTeamsNextTurnStarts) {
    std::vector<bool> ready;
    virel::AbilityEvents::ReadyToCounterChanged.Add([&](PawnHandler* who, bool value) {
        if (who == pawn) {
            ready.push_back(value);
        }
    });
    auto* counter = dynamic_cast<virel::CounterBuff*>(pawn->AddBuff("buffs/CounterBuff"));
    ASSERT_NE(counter, nullptr);
    virel::IBallHitReceivedHandler* hook = nullptr;
    ASSERT_TRUE(pawn->TryGetAbilityComponent(hook));
    EXPECT_EQ(hook, counter);
    EXPECT_EQ(ready, (std::vector<bool>{true}));
    pawn->OnResetForNewTurn.Invoke();
    EXPECT_EQ(ready, (std::vector<bool>{true, false}));
    EXPECT_EQ(pawn->GetBuffFlags(), 0);

    // An undo to a snapshot without the counter ends it the same way.
    Frames(1);
    const virel::BoardManager::SnapShotData clean = board->CreateNewSnapShot();
    ASSERT_NE(pawn->AddBuff("buffs/CounterBuff"), nullptr);
    ASSERT_TRUE(board->ApplySnapShot(clean));
    EXPECT_EQ(ready, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(pawn->GetBuffFlags(), 0);
}

TEST_F(Buffs, ACounterSendsTheBallUpAndBackAtTheThrowerThenEnds) {
    int started = 0;
    virel::AbilityEvents::CounterStarted.Add([&](PawnHandler* who) { started += who == pawn ? 1 : 100; });
    auto* counter = dynamic_cast<virel::CounterBuff*>(pawn->AddBuff("buffs/CounterBuff"));
    ASSERT_NE(counter, nullptr);
    const int hp = other->HP();
    counter->OnBallHitReceived(other);
    EXPECT_EQ(started, 1);
    ASSERT_TRUE(RunUntil([&] { return pawn->GetBuffFlags() == 0; }, 1200));
    EXPECT_FALSE(board->MovementOnBoardInProgress());
    EXPECT_LT(other->HP(), hp) << "the countered ball hits the thrower";
}

TEST_F(Buffs, UndoRemovesBuffsTheSnapshotLacksExceptTheLastingOnes) {
    const virel::BoardManager::SnapShotData clean = board->CreateNewSnapShot();
    pawn->AddBuff("buffs/DefenderBuff");
    pawn->AddBuff("buffs/TrapCageDebuff");
    pawn->AddBuff<virel::PlusOneShotDamageBuff>();
    pawn->AddBuff("buffs/MovementSpeedBuff");
    pawn->AddBuff("buffs/DamageGateBallBuff");
    ASSERT_TRUE(pawn->IsLocked());

    ASSERT_TRUE(board->ApplySnapShot(clean));
    EXPECT_EQ(pawn->GetBuffFlags(), BaseBuffComponent::MovementSpeedBuff | BaseBuffComponent::DamageGateBuff);
    EXPECT_FALSE(pawn->IsLocked());
    EXPECT_EQ(TileState(), BoardMovableState::DynamicBlocked);
}

TEST_F(Buffs, UndoToASnapshotHoldingTheCageKeepsThePawnCagedAndItsTileBlocked) {
    ASSERT_NE(pawn->AddBuff("buffs/TrapCageDebuff"), nullptr);
    const virel::BoardManager::SnapShotData caged = board->CreateNewSnapShot();
    ASSERT_TRUE(board->ApplySnapShot(caged));
    EXPECT_EQ(pawn->GetBuffFlags(), BaseBuffComponent::TrapCageDebuff);
    EXPECT_TRUE(pawn->IsLocked());
    EXPECT_EQ(TileState(), BoardMovableState::StaticBlocked);
    EXPECT_TRUE(_log.errors().empty()) << "an unmoved caged pawn's tile is blocked already";
}

TEST_F(Buffs, UndoBringsBuffsBackThroughTheFlagWordAndKeepsHeldOnesAsTheyAre) {
    AddRestoreHandler();
    auto* held = dynamic_cast<virel::DefenderBuff*>(pawn->AddBuff("buffs/DefenderBuffOneTurn"));
    ASSERT_NE(held, nullptr);
    pawn->AddBuff<virel::PlusOneShotDamageBuff>();
    pawn->AddBuff("buffs/MovementSpeedBuff");
    pawn->AddBuff("buffs/ChargedBallBuff");
    pawn->AddBuff("buffs/CounterBuff");
    const int flags = pawn->GetBuffFlags();
    const virel::BoardManager::SnapShotData withBuffs = board->CreateNewSnapShot();

    // Only the defender stays held: it must be the same buff, with its designer state.
    pawn->RemoveBuff<virel::PlusOneShotDamageBuff>();
    pawn->RemoveBuff<virel::MovementSpeedBuff>();
    pawn->RemoveBuff<virel::ChargedBallBuff>();
    pawn->RemoveBuff<virel::CounterBuff>();
    Frames(1);
    ASSERT_TRUE(board->ApplySnapShot(withBuffs));
    EXPECT_EQ(pawn->GetBuffFlags(), flags);
    EXPECT_EQ(pawn->GetAbilityComposition()->GetBuff<virel::DefenderBuff>(), held);
    EXPECT_TRUE(held->DiscardAfterOpponentsTurn());
}

TEST_F(Buffs, TheRestoreHandlerDoesNotRecreateDamageGateOrBonusHitPoints) {
    AddRestoreHandler();
    virel::AbilityComposition::OnBuffsNeedToBeAddedFromSnapshot.Invoke(
        pawn, static_cast<BaseBuffComponent::BuffsTypes>(BaseBuffComponent::DamageGateBuff | BaseBuffComponent::HPBuff));
    EXPECT_EQ(pawn->GetBuffFlags(), 0);
    virel::AbilityComposition::OnBuffsNeedToBeAddedFromSnapshot.Invoke(
        pawn, static_cast<BaseBuffComponent::BuffsTypes>(BaseBuffComponent::TrapCageDebuff));
    EXPECT_EQ(pawn->GetBuffFlags(), BaseBuffComponent::TrapCageDebuff);
    EXPECT_TRUE(pawn->IsLocked());
}

} // namespace
