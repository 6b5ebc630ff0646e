// The pawn animator: the parameter and trigger table against the pawn, team
// and ability events, the skin's camera facing, and the blocking animations,
// which end on their clip events, on the safety nets, or after a bounded wait
// when the data is broken.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Routine.h"
#include "game/Animations/PawnAnimator.h"
#include "game/Animations/PawnRotation.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/CharacterBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/MatchManager.h"
#include "tests/support/MatchHarness.h"

namespace {

using virel::AbilityEvents;
using virel::PawnAnimator;
using virel::PawnHandler;
using virel::Team;

// Every parameter the animator drives, and one idle state that goes nowhere,
// so triggers stay set for the test to read.
engine::Json KeywordParameters() {
    const virel::AnimationKeywords k;
    engine::Json parameters = engine::Json::array();
    for (const std::string& name :
         {k.HoldingBallBool, k.MovingBool, k.Aimbool, k.AITurn, k.ReadyToDeflectBool, k.AimRopeBool,
          k.ReadyToDashBool, k.IsDashingBool, k.ReadyToCounterBool, k.IsAimingSwitcharooBool,
          k.AbilityStateActiveBool}) {
        parameters.push_back({{"name", name}, {"type", "bool"}});
    }
    for (const std::string& name :
         {k.ThrowTrigger, k.DamageTakenTrigger, k.DiedTrigger, k.CatchBallTrigger, k.PickUpBallTrigger,
          k.TractorBeamStarted, k.TractorBeamEnd, k.MeleeAttack, k.SummonShield, k.TalkingTrigger,
          k.PreTeleportTrigger, k.TeleportedTrigger, k.DeflectedBallTrigger, k.ThrowRopeTrigger,
          k.AbilityActivatedTrigger, k.SummonTrigger, k.CounterTrigger, k.SwitcharooTrigger, k.BallStolenTrigger,
          k.UnderhandThrowTrigger, k.PlantSeedTrigger}) {
        parameters.push_back({{"name", name}, {"type", "trigger"}});
    }
    return parameters;
}

engine::Json IdleOnlyController() {
    return {{"defaultState", "Idle"},
            {"parameters", KeywordParameters()},
            {"states", engine::Json::array({{{"name", "Idle"}, {"length", 1.0}, {"loop", true}}})}};
}

class PawnAnimatorTest : public vtest::MatchHarness {
protected:
    void Play(std::vector<std::string> lineup = {"Virel", "Lu"}) {
        ASSERT_TRUE(LoadMatch(engine::Json{{"_levelAsset", "OpenField"},
                                           {"SkipLoadoutPhase", true},
                                           {"TeamCompositionOverride", lineup}}));
        ASSERT_TRUE(RunUntil([this] { return match->CurrentState() == virel::MatchManager::State::Match; }));
        pawn = FirstOf(Team::Team1);
        ASSERT_NE(pawn, nullptr);
        pawnAnimator = pawn->Skin()->GetComponent<PawnAnimator>();
        animator = pawn->Skin()->GetComponent<engine::Animator>();
        ASSERT_NE(pawnAnimator, nullptr);
        ASSERT_NE(animator, nullptr);
    }
    void UseController(const engine::Json& description) {
        engine::AnimatorController::Register("TestPawn", description);
        ASSERT_TRUE(animator->LoadRuntimeAnimatorController("TestPawn"));
        Frames(1);
    }
    bool Trigger(const std::string& name) const { return animator->IsTriggerSet(engine::Animator::StringToHash(name)); }
    bool Bool(const std::string& name) const { return animator->GetBool(name); }

    PawnHandler* pawn = nullptr;
    PawnAnimator* pawnAnimator = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(PawnAnimatorTest, PawnAndAbilityEventsSetTheirParametersOnlyForTheirOwnPawn) {
    Play();
    UseController(IdleOnlyController());
    PawnHandler* other = TeamOf(Team::Team1)[1];
    const virel::AnimationKeywords k;
    struct Case {
        const char* what;
        std::function<void(PawnHandler*)> raise;
        std::string parameter;
        bool isTrigger;
    };
    const std::vector<Case> cases = {
        {"ball caught", [](PawnHandler* p) { p->OnBallCatch(nullptr); }, k.CatchBallTrigger, true},
        {"rope thrown", [](PawnHandler* p) { p->TriggerAbilityThrowRope(); }, k.ThrowRopeTrigger, true},
        {"ability toggled on", [](PawnHandler* p) { p->NotifyAbilityToggled(true); }, k.AbilityActivatedTrigger, true},
        {"summon", [](PawnHandler* p) { p->TriggerAbilitySummon(); }, k.SummonTrigger, true},
        {"rope aim", [](PawnHandler* p) { p->SetAbilityAimRopeState(true); }, k.AimRopeBool, false},
        {"ability state", [](PawnHandler* p) { p->AbilityStateChanged(true); }, k.AbilityStateActiveBool, false},
        {"walking", [](PawnHandler* p) { p->OnMovementChanged(true); }, k.MovingBool, false},
        {"aiming", [](PawnHandler* p) { p->OnAimingChanged(true); }, k.Aimbool, false},
        {"holding", [](PawnHandler* p) { p->SetIsHoldingBall(true); }, k.HoldingBallBool, false},
        {"beam start", [](PawnHandler* p) { AbilityEvents::TractorBeamStarted(p, {3, 3}); }, k.TractorBeamStarted, true},
        {"beam end", [](PawnHandler* p) { AbilityEvents::TractorBeamEnded(p); }, k.TractorBeamEnd, true},
        {"shield", [](PawnHandler* p) { AbilityEvents::ShieldSummoned(p); }, k.SummonShield, true},
        {"pre-teleport", [](PawnHandler* p) { AbilityEvents::NotifyPreTeleport(p); }, k.PreTeleportTrigger, true},
        {"teleported", [](PawnHandler* p) { AbilityEvents::NotifyTeleported(p); }, k.TeleportedTrigger, true},
        {"deflected", [](PawnHandler* p) { AbilityEvents::NotifyBallDeflected(p); }, k.DeflectedBallTrigger, true},
        {"deflect ready", [](PawnHandler* p) { AbilityEvents::BallDeflectStatusUpdated(p, true); }, k.ReadyToDeflectBool, false},
        {"dash ready", [](PawnHandler* p) { AbilityEvents::NotifyRookDashReady(p, true); }, k.ReadyToDashBool, false},
        {"dashing", [](PawnHandler* p) { AbilityEvents::RookDashing(p, true, {1, 0}); }, k.IsDashingBool, false},
        {"counter", [](PawnHandler* p) { AbilityEvents::CounterStarted(p); }, k.CounterTrigger, true},
        {"counter ready", [](PawnHandler* p) { AbilityEvents::ReadyToCounterChanged(p, true); }, k.ReadyToCounterBool, false},
        {"switch aim", [](PawnHandler* p) { AbilityEvents::SwitcharooAimStateChanged(p, true); }, k.IsAimingSwitcharooBool, false},
        {"switch fired", [](PawnHandler* p) { AbilityEvents::SwitcharooFired(p, nullptr); }, k.SwitcharooTrigger, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        animator->Rebind();
        c.raise(other);
        EXPECT_FALSE(c.isTrigger ? Trigger(c.parameter) : Bool(c.parameter)) << "another pawn's event";
        c.raise(pawn);
        EXPECT_TRUE(c.isTrigger ? Trigger(c.parameter) : Bool(c.parameter));
    }
    EXPECT_FALSE(Trigger(k.TalkingTrigger)) << "carried in the asset, never set";
}

TEST_F(PawnAnimatorTest, DamageFiresDiedOnlyWhenItLeavesNoHitPoints) {
    Play();
    UseController(IdleOnlyController());
    pawn->SetNewHP(3, 3);
    pawn->SetHP(2);
    EXPECT_TRUE(Trigger("damageTaken"));
    EXPECT_FALSE(Trigger("died"));
    animator->Rebind();
    pawn->SetHP(0);
    EXPECT_TRUE(Trigger("damageTaken"));
    EXPECT_TRUE(Trigger("died"));
}

TEST_F(PawnAnimatorTest, AiTurnIsTrueDuringTheComputersTurnWhateverTheSkinsTeam) {
    Play();
    UseController(IdleOnlyController());
    PawnHandler* enemy = FirstOf(Team::Team2);
    ASSERT_NE(enemy, nullptr);
    engine::Animator* enemyAnimator = enemy->Skin()->GetComponent<engine::Animator>();
    ASSERT_TRUE(enemyAnimator->LoadRuntimeAnimatorController("TestPawn"));
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_TRUE(Bool("isAiTurn"));
    EXPECT_TRUE(enemyAnimator->GetBool("isAiTurn"));
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_FALSE(Bool("isAiTurn"));
    EXPECT_FALSE(enemyAnimator->GetBool("isAiTurn"));
}

TEST_F(PawnAnimatorTest, OverlappingTurnAwaysKeepTheSkinOffTheCameraUntilBothTurnBack) {
    Play();
    UseController(IdleOnlyController());
    virel::PawnRotation* rotation = pawnAnimator->Rotation();
    ASSERT_NE(rotation, nullptr);
    ASSERT_TRUE(rotation->RotatesToCamera());
    pawn->OnAimingChanged(true);
    AbilityEvents::RookDashing(pawn, true, {0, 1});
    pawn->OnAimingChanged(false);
    EXPECT_FALSE(rotation->RotatesToCamera()) << "the dash still holds it";
    AbilityEvents::RookDashing(pawn, false, {0, 1});
    Frames(1);
    EXPECT_FALSE(rotation->RotatesToCamera()) << "until the dash's complete event";
    pawnAnimator->DashCompleteEvent();
    Frames(2);
    EXPECT_TRUE(rotation->RotatesToCamera());
    EXPECT_EQ(rotation->RotateToCameraCount(), 0);
}

TEST_F(PawnAnimatorTest, WithoutAControllerRoutinesEndAtOnceAndTheSkinStillFollowsTheBall) {
    Play();
    animator->SetRuntimeAnimatorController(nullptr);
    int calls = 0;
    const std::vector<std::function<engine::Routine()>> routines = {
        [&] { return pawnAnimator->ThrowBallAnimation(virel::ThrowAimData(pawn, 0.0f, 1.0f, nullptr)); },
        [&] { return pawnAnimator->PickUpBallAnimation(); },
        [&] { return pawnAnimator->UnderhandThrow(); },
        [&] { return pawnAnimator->PlantSeed(nullptr, ""); },
        [&] { return pawnAnimator->MeleeAttackAnimation([&] { ++calls; }); },
        [&] { return pawnAnimator->StealBallAnimation({1.0f, 0.0f}, [&] { ++calls; }); },
    };
    for (const auto& routine : routines) {
        EXPECT_FALSE(pawn->StartCoroutine(routine()).IsRunning());
    }
    EXPECT_EQ(calls, 2);

    ASSERT_NE(pawn->GetCharacterBallHandler(), nullptr);
    engine::GameObject* ball = pawn->GetCharacterBallHandler()->StandardFX();
    ASSERT_NE(ball, nullptr);
    pawn->SetIsHoldingBall(true);
    EXPECT_TRUE(ball->activeSelf());
    pawn->SetIsHoldingBall(false);
    EXPECT_FALSE(ball->activeSelf());

    pawn->OnMovementChanged(true);
    EXPECT_FALSE(pawnAnimator->Rotation()->RotatesToCamera());
    pawn->OnMovementChanged(false);
    EXPECT_TRUE(pawnAnimator->Rotation()->RotatesToCamera());
}

// Each blocking animation, as the board starts it, with its callbacks counted.
struct Blocking {
    const char* name;
    std::function<engine::Routine(PawnAnimator*, PawnHandler*, int&)> start;
    int callbacks;
    int waits;  // each bounded on its own
};

std::vector<Blocking> AllBlocking() {
    return {
        {"throw", [](PawnAnimator* a, PawnHandler* p, int&) { return a->ThrowBallAnimation(virel::ThrowAimData(p, 0.5f, 1.0f, nullptr)); }, 0, 1},
        {"pick-up", [](PawnAnimator* a, PawnHandler*, int&) { return a->PickUpBallAnimation(); }, 0, 1},
        {"steal", [](PawnAnimator* a, PawnHandler*, int& n) { return a->StealBallAnimation({0.0f, 1.0f}, [&n] { ++n; }); }, 1, 2},
        {"melee", [](PawnAnimator* a, PawnHandler*, int& n) { return a->MeleeAttackAnimation([&n] { ++n; }); }, 1, 2},
        {"underhand", [](PawnAnimator* a, PawnHandler*, int&) { return a->UnderhandThrow(); }, 0, 1},
        {"seed", [](PawnAnimator* a, PawnHandler*, int&) { return a->PlantSeed(nullptr, ""); }, 0, 2},
    };
}

TEST_F(PawnAnimatorTest, EveryBlockingAnimationEndsWithinTheBoundWhenItsStateIsMissing) {
    Play();
    UseController(IdleOnlyController());
    const int bound = static_cast<int>(PawnAnimator::kMaxBlockingWait * 60.0f) + 5;
    for (const Blocking& blocking : AllBlocking()) {
        SCOPED_TRACE(blocking.name);
        vtest::LogRecorder log;
        int callbacks = 0;
        engine::Coroutine wait = pawn->StartCoroutine(blocking.start(pawnAnimator, pawn, callbacks));
        Frames(60);
        EXPECT_TRUE(wait.IsRunning()) << "no clip event yet: it still waits";
        EXPECT_TRUE(RunUntil([&] { return !wait.IsRunning(); }, bound * blocking.waits));
        EXPECT_EQ(callbacks, blocking.callbacks) << "callbacks still run, in order";
        EXPECT_TRUE(vtest::AnyContains(log.errors(), "did not come within"));
        Frames(bound);  // the throw's follow-through wait ends too
    }
    EXPECT_TRUE(pawnAnimator->Rotation()->RotatesToCamera()) << "every turn-away was turned back";
}

// A controller whose clips carry their events, and one whose throw clip lacks them.
engine::Json ClipController(bool withEvents) {
    engine::Json throwEvents = engine::Json::array();
    if (withEvents) {
        throwEvents = {{{"time", 0.3}, {"function", "ThrowFireBallEvent"}}, {{"time", 0.6}, {"function", "ThrowFinishedEvent"}}};
    }
    return {{"defaultState", "Idle"},
            {"parameters", KeywordParameters()},
            {"states",
             {{{"name", "Idle"}, {"length", 1.0}, {"loop", true},
               {"behaviours", {{{"type", "NotifyPawnAnimatorOnStateEnter"}, {"fields", {{"_stateType", 2}}}}}}},
              {{"name", "Throw"}, {"length", 0.8}, {"events", throwEvents}},
              {{"name", "Stuck"}, {"length", 1.0}, {"loop", true}}}},
            {"transitions",
             {{{"from", "Idle"}, {"to", "Throw"}, {"conditions", {{{"parameter", "throwBall"}}}}},
              {{"from", withEvents ? "Throw" : "Throw"}, {"to", withEvents ? "Idle" : "Stuck"}, {"exitTime", 1.0}}}}};
}

TEST_F(PawnAnimatorTest, AThrowEndsAtItsReleaseEventAndTheFollowThroughGivesTheCameraBack) {
    Play();
    UseController(ClipController(true));
    vtest::LogRecorder log;
    engine::Coroutine toss = pawn->StartCoroutine(
        pawnAnimator->ThrowBallAnimation(virel::ThrowAimData(pawn, 0.0f, 1.0f, nullptr)));
    EXPECT_FALSE(pawnAnimator->Rotation()->RotatesToCamera());
    Frames(10);
    EXPECT_TRUE(toss.IsRunning());
    EXPECT_TRUE(RunUntil([&] { return !toss.IsRunning(); }, 30)) << "at 0.3 s of the clip";
    EXPECT_TRUE(pawnAnimator->IsWaitingForThrowFinishEvent());
    EXPECT_TRUE(RunUntil([&] { return pawnAnimator->Rotation()->RotatesToCamera(); }, 30));
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(PawnAnimatorTest, AClipWithoutItsEventOrADisabledSkinEndsTheWaitAfterTheBound) {
    Play();
    const int bound = static_cast<int>(PawnAnimator::kMaxBlockingWait * 60.0f) + 5;
    {
        SCOPED_TRACE("clip without the event, never back to idle");
        UseController(ClipController(false));
        vtest::LogRecorder log;
        engine::Coroutine toss = pawn->StartCoroutine(
            pawnAnimator->ThrowBallAnimation(virel::ThrowAimData(pawn, 0.0f, 1.0f, nullptr)));
        Frames(bound - 20);
        EXPECT_TRUE(toss.IsRunning());
        EXPECT_TRUE(RunUntil([&] { return !toss.IsRunning(); }, 30));
        EXPECT_TRUE(vtest::AnyContains(log.errors(), "ThrowFireBallEvent"));
    }
    {
        SCOPED_TRACE("skin disabled while the clip plays");
        UseController(ClipController(true));
        vtest::LogRecorder log;
        int hits = 0;
        engine::Coroutine melee = pawn->StartCoroutine(pawnAnimator->MeleeAttackAnimation([&] { ++hits; }));
        pawn->Skin()->SetActive(false);
        EXPECT_TRUE(RunUntil([&] { return !melee.IsRunning(); }, 2 * bound + 10));
        EXPECT_EQ(hits, 1);
        EXPECT_TRUE(vtest::AnyContains(log.errors(), "MeleeHitEvent"));
        pawn->Skin()->SetActive(true);
    }
}

TEST_F(PawnAnimatorTest, ASkinDestroyedMidWaitEndsTheWaitWithoutTouchingIt) {
    Play();
    UseController(IdleOnlyController());
    int taken = 0;
    engine::Coroutine steal = pawn->StartCoroutine(pawnAnimator->StealBallAnimation({1.0f, 0.0f}, [&] { ++taken; }));
    Frames(5);
    pawn->SetSkin("");
    EXPECT_TRUE(RunUntil([&] { return !steal.IsRunning(); }, 5));
    EXPECT_EQ(taken, 1) << "the ball still changes hands";
}

} // namespace
