// The pawn: set-up from its character definition, hit points and the
// last-stand rule, action points in their infinite and locked modes, ball
// holding, and the blocking animation routines.
#include "tests/support/AbilitySupport.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Animations/PawnAnimator.h"
#include "game/Core/Abilities/ICannotHoldBall.h"
#include "game/Core/Abilities/IThrowAPOverride.h"
#include "game/Core/BoardItems/CharacterBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/ChallengeDefinition.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "tests/support/MatchHarness.h"

namespace probe {

class ThrowCost : public virel::BaseAbilityComponent, public virel::IThrowAPOverride {
public:
    int GetThrowAPOverride() override { return 2; }
};

class NoHands : public virel::BaseAbilityComponent, public virel::ICannotHoldBall {
public:
    bool DisplaceBall() const override { return false; }
};

} // namespace probe

namespace {

using virel::CharacterTypes;
using virel::LastStandType;
using virel::PawnHandler;
using virel::Team;

using vtest::GiveAbility;

class Pawn : public vtest::MatchHarness {
protected:
    // A started match on the open field with the given player team.
    void Play(std::vector<std::string> lineup) {
        ASSERT_TRUE(LoadMatch(engine::Json{{"_levelAsset", "OpenField"},
                                           {"SkipLoadoutPhase", true},
                                           {"TeamCompositionOverride", lineup}}));
        ASSERT_TRUE(RunUntil([this] { return match->CurrentState() == virel::MatchManager::State::Match; }));
        ASSERT_FALSE(TeamOf(Team::Team1).empty());
    }

    struct Journal {
        std::vector<std::pair<int, bool>> hp;
        std::vector<int> damage;
        std::vector<std::pair<int, bool>> ap;
    };
    static void Listen(PawnHandler* pawn, Journal& journal) {
        pawn->OnHPChanged.Add([&journal](int value, bool discretely) { journal.hp.emplace_back(value, discretely); });
        pawn->OnDamageTaken.Add([&journal](int amount) { journal.damage.push_back(amount); });
        pawn->OnAPChanged.Add([&journal](int value, bool discretely) { journal.ap.emplace_back(value, discretely); });
    }
};

TEST_F(Pawn, IsSetUpFromItsCharacterDefinition) {
    AddSaveService();
    Play({"Virel", "Lu"});
    PawnHandler* heroine = TeamOf(Team::Team1)[0];
    PawnHandler* lu = TeamOf(Team::Team1)[1];
    EXPECT_EQ(heroine->gameObject()->name(), "Pawn_Virel_1");
    EXPECT_EQ(lu->gameObject()->name(), "Pawn_Lu_2");
    EXPECT_EQ(heroine->DisplayName, "Virel");
    EXPECT_EQ(heroine->CharacterType, CharacterTypes::Virel);
    EXPECT_EQ(heroine->MapPos(), (virel::TilePos{3, 1}));
    EXPECT_EQ(heroine->transform()->position(), glm::vec3(3.0f, 0.0f, 1.0f));
    EXPECT_EQ(heroine->MaxHP(), heroine->CharacterDefinition()->GetHP(1));
    EXPECT_EQ(heroine->HP(), heroine->MaxHP());
    EXPECT_EQ(heroine->MovementRange, heroine->CharacterDefinition()->GetMovementRange(1));
    EXPECT_EQ(heroine->MaxAP(), heroine->CharacterDefinition()->AP);
    EXPECT_EQ(board->GetPawnOnMapPos({3, 1}), heroine);
    ASSERT_NE(heroine->Skin(), nullptr);
    EXPECT_EQ(heroine->Skin()->transform()->parent()->gameObject()->name(), "SkinHolder");
    EXPECT_NE(heroine->GetCharacterBallHandler(), nullptr);
    EXPECT_NE(heroine->BlockingPawnAnimations(), nullptr);
    EXPECT_NE(heroine->SoundEmitter(), nullptr);
    EXPECT_EQ(heroine->CameraTarget()->gameObject()->name(), "CameraTarget");
    EXPECT_NE(heroine->GetAbilityComposition(), nullptr);

    PawnHandler* opponent = FirstOf(Team::Team2);
    EXPECT_EQ(opponent->gameObject()->layer(), teams->GetTeamLayer(Team::Team2));
    EXPECT_EQ(opponent->Skin()->layer(), teams->GetTeamLayer(Team::Team2)) << "the whole hierarchy moves layer";
    EXPECT_EQ(heroine->gameObject()->layer(), teams->GetTeamLayer(Team::Team1));
    EXPECT_TRUE(_log.errors().empty()) << _log.errors().front();
}

TEST_F(Pawn, HitPointsAreClampedAndLossesRaiseDamage) {
    Play({"Virel"});
    PawnHandler* opponent = FirstOf(Team::Team2);
    opponent->SetNewHP(3, 3);
    Journal journal;
    Listen(opponent, journal);
    std::vector<PawnHandler*> eliminated;
    teams->OnPawnEliminated.Add([&](PawnHandler* pawn) { eliminated.push_back(pawn); });
    std::vector<std::pair<PawnHandler*, int>> anyDamage;
    PawnHandler::OnAnyPawnDamageTaken.Add(this, [&](PawnHandler* pawn, int amount) { anyDamage.emplace_back(pawn, amount); });

    opponent->SetHP(3);
    EXPECT_TRUE(journal.hp.empty()) << "the same value raises nothing";
    opponent->SetHP(2);
    opponent->SetHP(9);
    EXPECT_EQ(opponent->HP(), 3) << "clamped to the maximum";
    opponent->SetHP(-4);
    PawnHandler::OnAnyPawnDamageTaken.RemoveAll(this);
    EXPECT_EQ(opponent->HP(), 0);
    EXPECT_EQ(journal.hp, (std::vector<std::pair<int, bool>>{{2, false}, {3, false}, {0, false}}));
    EXPECT_EQ(journal.damage, (std::vector<int>{1, 3})) << "a rise is no damage";
    EXPECT_EQ(anyDamage, (std::vector<std::pair<PawnHandler*, int>>{{opponent, 1}, {opponent, 3}}));
    EXPECT_EQ(eliminated, (std::vector<PawnHandler*>{opponent}));
}

TEST_F(Pawn, AnInvulnerablePawnIgnoresEveryAssignment) {
    Play({"Virel"});
    PawnHandler* opponent = FirstOf(Team::Team2);
    Journal journal;
    Listen(opponent, journal);
    const int hp = opponent->HP();
    opponent->IsInvulnerable = true;
    opponent->SetHP(0);
    opponent->SetHP(hp - 1);
    EXPECT_EQ(opponent->HP(), hp);
    EXPECT_TRUE(journal.hp.empty());
    EXPECT_FALSE(teams->AreDeadPawnsPendingCleanUp());
}

struct LastStandCase {
    const char* name;
    std::vector<std::string> lineup;
    LastStandType setting;
    bool tutorialCompleted;
    bool nightmare;
    bool challenge;
    bool keptAtOne;
};

class LastStand : public Pawn, public ::testing::WithParamInterface<LastStandCase> {};

TEST_P(LastStand, KeepsOnlyTheLastPlayerPawnAtOneHitPoint) {
    const LastStandCase& c = GetParam();
    AddSaveService(c.tutorialCompleted);
    AddRunService();
    save->saveData()->Settings.LastStand = c.setting;
    Play(c.lineup);
    save->saveData()->NightmareRun = c.nightmare;
    if (c.challenge) {
        auto challenge = std::make_shared<virel::ChallengeDefinition>();
        challenge->UnlockKey = "challenge";
        run->SetCurrentChallengeLevel(challenge);
    }
    PawnHandler* heroine = TeamOf(Team::Team1)[0];
    Journal journal;
    Listen(heroine, journal);
    const int hp = heroine->HP();
    heroine->SetHP(-1);
    if (c.keptAtOne) {
        EXPECT_EQ(heroine->HP(), 1);
        EXPECT_EQ(journal.hp, (std::vector<std::pair<int, bool>>{{0, false}, {1, false}}));
        EXPECT_EQ(journal.damage, (std::vector<int>{hp})) << "the second assignment is no damage";
        EXPECT_FALSE(teams->AreDeadPawnsPendingCleanUp());
    } else {
        EXPECT_EQ(heroine->HP(), 0);
        EXPECT_TRUE(teams->AreDeadPawnsPendingCleanUp());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LastStand,
    ::testing::Values(LastStandCase{"OnlyPawn", {"Virel"}, LastStandType::FinalPawn, true, false, false, true},
                      LastStandCase{"WithAlterEgo", {"Virel", "CharlieAlterEgo"}, LastStandType::FinalPawn, true, false, false, true},
                      LastStandCase{"WithAlly", {"Virel", "Lu"}, LastStandType::FinalPawn, true, false, false, false},
                      LastStandCase{"SettingOff", {"Virel"}, LastStandType::None, true, false, false, false},
                      LastStandCase{"BeforeTutorialEnd", {"Virel"}, LastStandType::FinalPawn, false, false, false, false},
                      LastStandCase{"Nightmare", {"Virel"}, LastStandType::FinalPawn, true, true, false, false},
                      LastStandCase{"ChallengeFloor", {"Virel"}, LastStandType::FinalPawn, true, false, true, false}),
    [](const ::testing::TestParamInfo<LastStandCase>& info) { return std::string(info.param.name); });

TEST_F(Pawn, LastStandNeverCoversTheOpposingTeam) {
    AddSaveService();
    save->saveData()->Settings.LastStand = LastStandType::FinalPawn;
    Play({"Virel"});
    PawnHandler* opponent = FirstOf(Team::Team2);
    ASSERT_TRUE(KnockOut(TeamOf(Team::Team2)[1]));
    opponent->SetHP(0);
    EXPECT_EQ(opponent->HP(), 0);
}

TEST_F(Pawn, ActionPointsAreSpentAsCurrentMinusCostThroughTheSetter) {
    Play({"Virel"});
    PawnHandler* pawn = TeamOf(Team::Team1)[0];
    ASSERT_EQ(pawn->AP(), pawn->MaxAP()) << "refilled at the first turn start";
    Journal journal;
    Listen(pawn, journal);
    int used = 0;
    PawnHandler::OnAPUsed.Add(this, [&](PawnHandler* who) { used += who == pawn; });

    pawn->SetAP(pawn->AP() - 1);
    EXPECT_EQ(pawn->AP(), pawn->MaxAP() - 1);
    pawn->SetAP(pawn->AP() - 5);
    EXPECT_EQ(pawn->AP(), 0) << "never below 0";
    EXPECT_EQ(used, 2);

    pawn->SetInfiniteAP(true);
    EXPECT_EQ(pawn->AP(), PawnHandler::kInfiniteAP);
    pawn->SetAP(pawn->AP() - 1);
    EXPECT_EQ(pawn->AP(), PawnHandler::kInfiniteAP) << "nothing is spent";
    pawn->SetInfiniteAP(true);
    pawn->SetInfiniteAP(false);
    EXPECT_EQ(pawn->AP(), 0) << "the stored value returns";

    pawn->SetAPToFull(true);
    pawn->SetTurnsBeforeUnlock(1);
    EXPECT_EQ(pawn->AP(), 0) << "a locked pawn reads 0";
    pawn->SetAP(pawn->AP() - 1);
    EXPECT_EQ(pawn->AP(), 0);
    pawn->SetTurnsBeforeUnlock(0);
    EXPECT_EQ(pawn->AP(), 0) << "spending while locked stored 0";
    PawnHandler::OnAPUsed.RemoveAll(this);
    EXPECT_EQ(used, 3);
    const std::vector<std::pair<int, bool>> expected = {
        {pawn->MaxAP() - 1, false}, {0, false}, {PawnHandler::kInfiniteAP, true}, {0, true},
        {pawn->MaxAP(), true},      {0, false}};
    EXPECT_EQ(journal.ap, expected);
}

TEST_F(Pawn, RefillingAboveTheMaximumLowersThroughTheSetter) {
    Play({"Virel"});
    PawnHandler* pawn = TeamOf(Team::Team1)[0];
    pawn->SetAP(pawn->MaxAP() + 3);
    int used = 0;
    PawnHandler::OnAPUsed.Add(this, [&](PawnHandler*) { ++used; });
    pawn->SetAPToFull(false);
    PawnHandler::OnAPUsed.RemoveAll(this);
    EXPECT_EQ(pawn->AP(), pawn->MaxAP());
    EXPECT_EQ(used, 1);
}

TEST_F(Pawn, TheLockCountsDownAtTheEndOfItsTeamsTurns) {
    Play({"Virel"});
    PawnHandler* pawn = TeamOf(Team::Team1)[0];
    int changes = 0;
    pawn->OnLockedStateChanged.Add([&] { ++changes; });
    pawn->SetTurnsBeforeUnlock(2);
    pawn->SetTurnsBeforeUnlock(3);
    EXPECT_EQ(changes, 1) << "only when the locked state flips";
    ASSERT_TRUE(EndTurnAndWait());
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_EQ(pawn->TurnsBeforeUnlock(), 2) << "the opponent's turn end does not count";
    EXPECT_EQ(pawn->AP(), 0);
    ASSERT_TRUE(EndTurnAndWait());
    ASSERT_TRUE(EndTurnAndWait());
    ASSERT_TRUE(EndTurnAndWait());
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_FALSE(pawn->IsLocked());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(pawn->AP(), pawn->MaxAP()) << "refilled at its team's turn start";
}

TEST_F(Pawn, HoldingTheBallAndThrowingDependOnTheHooks) {
    Play({"Virel", "Lu"});
    PawnHandler* pawn = TeamOf(Team::Team1)[0];
    int holdingChanges = 0;
    int gained = 0;
    pawn->OnBallHoldingChanged.Add([&](bool) { ++holdingChanges; });
    PawnHandler::OnBallGained.Add(this, [&](PawnHandler*) { ++gained; });
    EXPECT_FALSE(pawn->CanThrowBall());
    pawn->HoldBall();
    pawn->HoldBall();
    PawnHandler::OnBallGained.RemoveAll(this);
    EXPECT_EQ(holdingChanges, 2) << "every assignment, changed or not";
    EXPECT_EQ(gained, 2);
    EXPECT_TRUE(pawn->CanThrowBall());
    pawn->SetAP(1);
    GiveAbility<probe::ThrowCost>(pawn);
    EXPECT_FALSE(pawn->CanThrowBall()) << "the throw override's cost";
    pawn->SetInfiniteAP(true);
    EXPECT_TRUE(pawn->CanThrowBall());

    PawnHandler* lu = TeamOf(Team::Team1)[1];
    EXPECT_TRUE(lu->CanHoldBall());
    GiveAbility<probe::NoHands>(lu);
    EXPECT_FALSE(lu->CanHoldBall());
}

TEST_F(Pawn, HidingMovesTheSkinHolderOutOfSight) {
    Play({"Virel"});
    PawnHandler* pawn = TeamOf(Team::Team1)[0];
    std::vector<bool> hidden;
    pawn->OnHiddenChanged.Add([&](bool state) { hidden.push_back(state); });
    engine::Transform* holder = pawn->Skin()->transform()->parent();
    pawn->SetHidden(true);
    EXPECT_EQ(holder->localPosition(), glm::vec3(0.0f, -100.0f, 0.0f));
    pawn->SetHidden(false);
    EXPECT_EQ(holder->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(hidden, (std::vector<bool>{true, false}));
}

TEST_F(Pawn, ThrowAimingIsAnnouncedOncePerPeriod) {
    Play({"Virel"});
    PawnHandler* pawn = TeamOf(Team::Team1)[0];
    std::vector<bool> aiming;
    int directions = 0;
    pawn->OnAimingChanged.Add([&](bool on) { aiming.push_back(on); });
    pawn->OnAimDirectionChanged.Add([&](const virel::ThrowAimData&) { ++directions; });
    const virel::ThrowAimData aim(pawn, 0.5f, 0.7f, nullptr);
    EXPECT_EQ(aim.Tile, pawn->MapPos());
    pawn->SetAim(aim);
    pawn->SetAim(aim);
    pawn->StopAiming();
    pawn->StopAiming();
    EXPECT_EQ(aiming, (std::vector<bool>{true, false}));
    EXPECT_EQ(directions, 2);
}

TEST_F(Pawn, AnimationRoutinesWithoutAControllerEndAtOnce) {
    Play({"Virel"});
    PawnHandler* pawn = TeamOf(Team::Team1)[0];
    pawn->Skin()->GetComponent<engine::Animator>()->SetRuntimeAnimatorController(nullptr);
    pawn->HoldBall();
    int thrown = 0;
    pawn->OnBallThrown.Add([&] { ++thrown; });
    engine::Coroutine toss = pawn->StartCoroutine(pawn->ThrowBall(virel::ThrowAimData(pawn, 0.0f, 1.0f, nullptr)));
    EXPECT_FALSE(toss.IsRunning());
    EXPECT_TRUE(pawn->IsThrowing) << "until the board's throw routine ends it";
    EXPECT_FALSE(pawn->IsHoldingBall());
    EXPECT_EQ(thrown, 1);

    int inHand = 0;
    engine::Coroutine pickUp = pawn->StartCoroutine(pawn->PickupBall([&] { inHand += pawn->IsHoldingBall(); }));
    EXPECT_FALSE(pickUp.IsRunning());
    EXPECT_EQ(inHand, 1);
    EXPECT_FALSE(pawn->IsAnimatingBallPickup);

    int hits = 0;
    int taken = 0;
    EXPECT_FALSE(pawn->StartCoroutine(pawn->PlayMeleeAnimation([&] { ++hits; })).IsRunning());
    EXPECT_FALSE(pawn->StartCoroutine(pawn->StealBallRoutine({1.0f, 0.0f}, [&] { ++taken; })).IsRunning());
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(taken, 1);
}

TEST_F(Pawn, APawnWithoutAnAnimationDriverStillLandsItsHits) {
    Play({"Virel"});
    PawnHandler* pawn = TeamOf(Team::Team1)[0];
    pawn->SetSkin("");
    ASSERT_EQ(pawn->BlockingPawnAnimations(), nullptr);
    int hits = 0;
    int taken = 0;
    EXPECT_FALSE(pawn->StartCoroutine(pawn->PlayMeleeAnimation([&] { ++hits; })).IsRunning());
    EXPECT_FALSE(pawn->StartCoroutine(pawn->StealBallRoutine({0.0f, 1.0f}, [&] { ++taken; })).IsRunning());
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(taken, 1);
}

TEST_F(Pawn, WithAControllerTheThrowWaitsForTheClipsReleaseEvent) {
    engine::AnimatorController::Register("PawnThrow", engine::Json::parse(R"({
      "defaultState": "Idle",
      "parameters": [{"name": "throwBall", "type": "trigger"}, {"name": "MeleeAttack", "type": "trigger"}],
      "states": [
        {"name": "Idle", "length": 1.0, "loop": true,
         "behaviours": [{"type": "NotifyPawnAnimatorOnStateEnter", "fields": {"_stateType": 2}}]},
        {"name": "Throw", "length": 1.0, "events": [{"time": 0.5, "function": "ThrowFireBallEvent"}]},
        {"name": "Melee", "length": 1.0, "events": [{"time": 0.25, "function": "MeleeHitEvent"}]}
      ],
      "transitions": [
        {"from": "Idle", "to": "Throw", "conditions": [{"parameter": "throwBall"}]},
        {"from": "Idle", "to": "Melee", "conditions": [{"parameter": "MeleeAttack"}]},
        {"from": "Throw", "to": "Idle", "exitTime": 1.0},
        {"from": "Melee", "to": "Idle", "exitTime": 1.0}
      ]
    })"));
    Play({"Virel"});
    PawnHandler* pawn = TeamOf(Team::Team1)[0];
    auto* animator = pawn->Skin()->GetComponent<engine::Animator>();
    ASSERT_TRUE(animator->LoadRuntimeAnimatorController("PawnThrow"));
    Frames(1);  // the controller enters its idle state
    pawn->HoldBall();
    engine::Coroutine toss = pawn->StartCoroutine(pawn->ThrowBall(virel::ThrowAimData(pawn, 0.0f, 1.0f, nullptr)));
    Frames(10);
    EXPECT_TRUE(toss.IsRunning()) << "the ball is still in hand before the release event";
    EXPECT_TRUE(pawn->IsHoldingBall());
    EXPECT_TRUE(RunUntil([&] { return !toss.IsRunning(); }, 60));
    EXPECT_FALSE(pawn->IsHoldingBall());

    int hits = 0;
    engine::Coroutine melee = pawn->StartCoroutine(pawn->PlayMeleeAnimation([&] { ++hits; }));
    EXPECT_EQ(hits, 0);
    EXPECT_TRUE(RunUntil([&] { return hits == 1; }, 60)) << "at the clip's hit event";
    EXPECT_TRUE(RunUntil([&] { return !melee.IsRunning(); }, 120))
        << "the clip has no complete event: the return to an idle state ends the wait";
}

TEST_F(Pawn, ACaughtPassIsInHandAFrameLater) {
    Play({"Virel", "Lu"});
    PawnHandler* receiver = TeamOf(Team::Team1)[1];
    PawnHandler* passer = TeamOf(Team::Team1)[0];
    std::vector<PawnHandler*> catches;
    receiver->OnBallCatch.Add([&](PawnHandler* from) { catches.push_back(from); });
    receiver->CatchBall(passer);
    EXPECT_EQ(catches, (std::vector<PawnHandler*>{passer}));
    EXPECT_FALSE(receiver->IsHoldingBall());
    Frames(1);
    EXPECT_TRUE(receiver->IsHoldingBall());
}

} // namespace
