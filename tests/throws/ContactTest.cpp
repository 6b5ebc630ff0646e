// The ball's contact rules and the board's hit and catch: what opponents,
// team-mates and walls do to predicted and real flights.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/Core/Analytics/AnalyticsService.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Throwing/ThrowHelper.h"
#include "tests/throws/ThrowFixture.h"
#include "tests/throws/ThrowStubs.h"

namespace vtest {
namespace {

using virel::BallThrowResult;
using virel::DynamicBallHandler;
using virel::PawnHandler;
using virel::Team;
using virel::ThrowAimData;
using virel::ThrowDecalType;
using virel::ThrowHelper;
using virel::ThrowSettings;

class Contacts : public ThrowFixture {
protected:
    engine::GameObject* BodyOf(PawnHandler* pawn) { return ThrowHelper::BodyColliderOf(pawn)->gameObject(); }
    // A contact with the pawn's body as the physics would report it, during the current flight.
    void Touch(PawnHandler* pawn) {
        const glm::vec3 at = pawn->transform()->position() + glm::vec3(0.0f, 0.8f, 0.0f);
        ball->HandleCollisionEnter(BodyOf(pawn), at, glm::vec3(-1.0f, 0.0f, 0.0f), glm::vec3(0.0f),
                                   glm::vec3(-10.0f, 0.0f, 0.0f), ball->Body()->velocity());
        ball->HandleCollisionExit();
    }
    // Frames until the routine's flight is over and the board stands still.
    void RunUntilSettled(int maxFrames = 600) {
        for (int i = 0; i < maxFrames && (ball->BallIsInTheAir() || board->MovementOnBoardInProgress()); ++i) {
            Frames(1, 0.02f);
        }
        Frames(2, 0.02f);
    }
};

TEST_F(Contacts, TheDamageOfAHitGoesThroughTheThrowersHooksInOrder) {
    PawnHandler* thrower = SpawnBodyPawn({1, 1}, Team::Team1);
    PawnHandler* first = SpawnBodyPawn({3, 1}, Team::Team2, 5);
    PawnHandler* second = SpawnBodyPawn({5, 1}, Team::Team2, 5);
    HookLog log;
    GiveAbility<StubShotDamage>(thrower);
    GiveAbility<StubChargedBall>(thrower);
    GiveAbility<StubHitHooks>(thrower)->log = &log;
    GiveAbility<StubHitReceiver>(first)->log = &log;
    std::vector<std::pair<PawnHandler*, int>> byBall;
    std::vector<std::pair<PawnHandler*, int>> damaged;
    board->OnPawnDamagedByBall.Add([&](PawnHandler* pawn, int damage) { byBall.emplace_back(pawn, damage); });
    board->OnPawnDamaged.Add([&](PawnHandler* pawn, int damage) { damaged.emplace_back(pawn, damage); });

    board->ShotHitEnemyPawn(thrower, first, glm::vec3(10, 0, 0), true);
    board->ShotHitEnemyPawn(thrower, second, glm::vec3(10, 0, 0), false);

    EXPECT_EQ(first->HP(), 2) << "2 for the first hit plus 1 from the charged ball";
    EXPECT_EQ(second->HP(), 3) << "the override's later-hit value plus the charge";
    EXPECT_EQ(byBall, (std::vector<std::pair<PawnHandler*, int>>{{first, 3}, {second, 2}}));
    EXPECT_EQ(damaged, byBall);
    EXPECT_EQ(log, (HookLog{"applied first", "secondary", "received", "applied later", "secondary"}));
}

TEST_F(Contacts, DamageToAnInvulnerablePawnStillRaisesTheDamageEvent) {
    PawnHandler* target = SpawnBodyPawn({3, 1}, Team::Team2, 3);
    target->IsInvulnerable = true;
    int raised = 0;
    board->OnPawnDamaged.Add([&](PawnHandler*, int damage) { raised += damage; });
    board->ApplyDamageToPawn(target, 2);
    EXPECT_EQ(target->HP(), 3);
    EXPECT_EQ(raised, 2);
}

TEST_F(Contacts, TheSameOpponentTouchedTwiceIsDamagedOnce) {
    PawnHandler* thrower = SpawnBodyPawn({1, 1}, Team::Team1);
    PawnHandler* target = SpawnBodyPawn({3, 1}, Team::Team2, 3);
    int hits = 0;
    int noDamage = 0;
    const auto hit = DynamicBallHandler::OnBallHit.Add([&](int, virel::IBallHitDamgeFX*, DynamicBallHandler*, PawnHandler*) { ++hits; });
    const auto bounced = DynamicBallHandler::OnBouncedFromPawnWithNoDamage.Add([&](DynamicBallHandler*) { ++noDamage; });
    ball->StartThrow(ThrowAimData(thrower, 0.0f, 1.0f, nullptr));
    Touch(target);
    Touch(target);
    DynamicBallHandler::OnBallHit.Remove(hit);
    DynamicBallHandler::OnBouncedFromPawnWithNoDamage.Remove(bounced);
    EXPECT_EQ(target->HP(), 2);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(noDamage, 1);
    EXPECT_EQ(ball->NumberOfHitsInLastFlight(), 1);
    EXPECT_EQ(ball->BounceCount(), 2);
}

TEST_F(Contacts, ASlowBallRollingIntoAnOpponentDoesNoDamage) {
    PawnHandler* thrower = SpawnBodyPawn({1, 1}, Team::Team1);
    PawnHandler* target = SpawnBodyPawn({3, 1}, Team::Team2, 3);
    ball->StartThrow(ThrowAimData(thrower, 0.0f, 0.1f, nullptr));
    ball->Body()->SetPosition(glm::vec3(2.5f, 0.13f, 1.0f));
    ASSERT_TRUE(ball->IsNoDamageHit());
    Touch(target);
    EXPECT_EQ(target->HP(), 3);
    // Fast, or high, it hurts.
    ball->Body()->SetVelocity(glm::vec3(2.0f, 0.0f, 0.0f));
    EXPECT_FALSE(ball->IsNoDamageHit());
}

TEST_F(Contacts, EveryBounceAfterTheThirdSlowsTheBallByTheSettingsFactor) {
    PawnHandler* thrower = SpawnPawn({1, 1}, Team::Team1);
    for (const float factor : {0.9f, 0.5f}) {
        SCOPED_TRACE(factor);
        ThrowSettings settings = ball->Settings();
        settings._bounceSlowMult = factor;
        ball->SetThrowSettings(settings);
        ball->StartThrow(ThrowAimData(thrower, 0.0f, 0.4f, nullptr));
        ASSERT_FALSE(ball->Replaying()) << "nothing was predicted, so the body flies";
        const glm::vec3 launch(3.0f, 1.0f, -2.0f);
        ball->Body()->SetVelocity(launch);
        for (int bounce = 1; bounce <= 3; ++bounce) {
            ball->HandleCollisionExit();
            EXPECT_EQ(ball->BounceCount(), bounce);
            EXPECT_EQ(ball->Body()->velocity(), launch) << "bounce " << bounce << " keeps the speed";
        }
        ball->HandleCollisionExit();
        EXPECT_LT(glm::distance(ball->Body()->velocity(), launch * factor), 1e-5f);
        ball->HandleCollisionExit();
        EXPECT_LT(glm::distance(ball->Body()->velocity(), launch * factor * factor), 1e-5f);
        RunUntilSettled();
    }
}

TEST_F(Contacts, PawnContactsTurnTheBallByAtMostTheThrowersAngle) {
    struct Case {
        Team team;
        bool critical;
        float maxDegrees;
    };
    for (const Case c : {Case{Team::Team1, false, 10.0f}, Case{Team::Team1, true, 5.0f}, Case{Team::Team2, false, 5.0f}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.team)) + (c.critical ? " critical" : ""));
        PawnHandler* thrower = SpawnBodyPawn({1, 6}, c.team);
        PawnHandler* other = SpawnBodyPawn({3, 6}, c.team == Team::Team1 ? Team::Team2 : Team::Team1, 9);
        ball->SetRandomSeed(7);
        ThrowAimData aim(thrower, 0.0f, 1.0f, nullptr);
        aim.IsCritical = c.critical;
        ball->StartThrow(aim);
        Touch(other);
        float largest = 0.0f;
        for (int i = 0; i < 200; ++i) {
            ball->Body()->SetVelocity(glm::vec3(10.0f, 0.0f, 0.0f));
            Touch(other);  // already touched: a bounce without damage, deflected all the same
            const glm::vec3 v = ball->Body()->velocity();
            largest = std::max(largest, std::abs(glm::degrees(std::atan2(v.z, v.x))));
            EXPECT_NEAR(v.y, 0.0f, 1e-5f) << "turned about the vertical only";
        }
        EXPECT_LE(largest, c.maxDegrees + 1e-3f);
        EXPECT_GT(largest, c.maxDegrees * 0.9f);
        ball->CompleteThrow();
        board->RemovePawnFromBoard(thrower);
        board->RemovePawnFromBoard(other);
        engine::Object::DestroyImmediate(thrower->gameObject());
        engine::Object::DestroyImmediate(other->gameObject());
    }
}

TEST_F(Contacts, APredictedPassMarksTheCatcherAndTheRealPassIsCaught) {
    PawnHandler* thrower = SpawnBodyPawn({1, 2}, Team::Team1);
    PawnHandler* ally = SpawnBodyPawn({3, 2}, Team::Team1);
    HookLog log;
    GiveAbility<StubHitHooks>(thrower)->log = &log;
    thrower->HoldBall();
    thrower->SetAP(2);
    std::vector<ThrowDecalType> predicted;
    virel::BoardManager::OnPredictedThrowHitType.Add(this, [&](ThrowDecalType type) { predicted.push_back(type); });
    const ThrowAimData aim(thrower, 0.0f, 1.0f, nullptr);
    const BallThrowResult& prediction = board->CalculateThrow(aim);
    virel::BoardManager::OnPredictedThrowHitType.RemoveAll(this);
    ASSERT_EQ(prediction.PawnDecals().size(), 1u);
    EXPECT_EQ(prediction.PawnDecals().front().Type, ThrowDecalType::CatchByFriend);
    EXPECT_EQ(prediction.PawnDecals().front().Pawn.get(), ally);
    EXPECT_EQ(predicted, std::vector<ThrowDecalType>{ThrowDecalType::CatchByFriend});

    std::vector<std::pair<PawnHandler*, PawnHandler*>> passes;
    board->OnPawnRecievedPass.Add([&](PawnHandler* from, PawnHandler* to) { passes.emplace_back(from, to); });
    PawnHandler* caughtBy = nullptr;
    DynamicBallHandler::OnPassMade.Add(this, [&](virel::IBallPassMadeFX*, PawnHandler* catcher) { caughtBy = catcher; });
    board->StartCoroutine(board->ThrowBall(aim));
    RunUntilSettled();
    DynamicBallHandler::OnPassMade.RemoveAll(this);

    EXPECT_TRUE(ally->IsHoldingBall());
    EXPECT_FALSE(thrower->IsHoldingBall());
    EXPECT_EQ(thrower->AP(), 1);
    EXPECT_EQ(caughtBy, ally);
    EXPECT_EQ(passes, (std::vector<std::pair<PawnHandler*, PawnHandler*>>{{thrower, ally}}));
    EXPECT_EQ(log, HookLog{"pass"});
    EXPECT_EQ(board->BallCount(), 0) << "a caught ball never rests on the board";
    EXPECT_FALSE(board->MovementOnBoardInProgress());
    EXPECT_FALSE(thrower->IsThrowing);
}

TEST_F(Contacts, AnAllyHoldingABallBouncesAPredictionAndTurnsTheRealCatchDown) {
    PawnHandler* thrower = SpawnBodyPawn({1, 2}, Team::Team1);
    PawnHandler* ally = SpawnBodyPawn({3, 2}, Team::Team1);
    ally->HoldBall();
    const ThrowAimData aim(thrower, 0.0f, 1.0f, nullptr);
    const BallThrowResult& prediction = ball->CalculateBallPath(aim);
    EXPECT_TRUE(prediction.PawnDecals().empty());
    ASSERT_FALSE(prediction.Decals().empty());
    EXPECT_EQ(prediction.Decals().front().Type, ThrowDecalType::HitFriendAndBounced);

    int noDamage = 0;
    DynamicBallHandler::OnBouncedFromPawnWithNoDamage.Add(this, [&](DynamicBallHandler*) { ++noDamage; });
    ball->StartThrow(aim);
    Touch(ally);
    DynamicBallHandler::OnBouncedFromPawnWithNoDamage.RemoveAll(this);
    EXPECT_FALSE(board->TryDynamicBallCatchByAlly(thrower, ally));
    EXPECT_EQ(noDamage, 1);
    EXPECT_TRUE(ball->BallIsInTheAir()) << "the ball flies on";
}

TEST_F(Contacts, AnOpponentHitShortensThePredictionOrEndsIt) {
    for (const bool showOffOpponents : {true, false}) {
        SCOPED_TRACE(showOffOpponents);
        PawnHandler* thrower = SpawnBodyPawn({1, 4}, Team::Team1);
        PawnHandler* target = SpawnBodyPawn({3, 4}, Team::Team2);
        ThrowSettings settings = ball->Settings();
        settings._showAimLineOffOpponents = showOffOpponents;
        ball->SetThrowSettings(settings);
        const BallThrowResult& prediction = board->CalculateThrow(ThrowAimData(thrower, 0.0f, 1.0f, nullptr));
        ASSERT_EQ(prediction.PawnDecals().size(), 1u);
        EXPECT_EQ(prediction.PawnDecals().front().Type, ThrowDecalType::HitEnemy);
        EXPECT_EQ(prediction.PawnDecals().front().Pawn.get(), target);
        EXPECT_EQ(prediction.FirstPawnHitType(), ThrowDecalType::HitEnemy);
        const float reached = prediction.SimulatedPositions().back().Distance;
        if (showOffOpponents) {
            ASSERT_FALSE(prediction.Decals().empty());
            EXPECT_EQ(prediction.Decals().front().Type, ThrowDecalType::Bounce);
            EXPECT_LT(reached, 4.0f - 1.5f + 0.25f) << "one step beyond the shortened reach at most";
        } else {
            EXPECT_TRUE(prediction.Decals().empty()) << "the prediction ends at the opponent";
            EXPECT_LT(reached, 2.0f);
        }
        EXPECT_EQ(target->HP(), 3) << "predictions deal no damage";
        board->RemovePawnFromBoard(thrower);
        board->RemovePawnFromBoard(target);
        engine::Object::DestroyImmediate(thrower->gameObject());
        engine::Object::DestroyImmediate(target->gameObject());
    }
}

TEST_F(Contacts, ADeflectingOpponentTurnsTheHitAway) {
    PawnHandler* thrower = SpawnBodyPawn({1, 4}, Team::Team1);
    PawnHandler* target = SpawnBodyPawn({3, 4}, Team::Team2);
    StubBallDeflect* deflect = GiveAbility<StubBallDeflect>(target);
    const ThrowAimData aim(thrower, 0.0f, 1.0f, nullptr);
    const BallThrowResult& prediction = ball->CalculateBallPath(aim);
    ASSERT_EQ(prediction.PawnDecals().size(), 1u);
    EXPECT_EQ(prediction.PawnDecals().front().Type, ThrowDecalType::HitEnemy);
    EXPECT_EQ(deflect->tries, 0) << "a prediction only asks whether it can";

    ball->StartThrow(aim);
    Touch(target);
    EXPECT_EQ(deflect->tries, 1);
    EXPECT_EQ(target->HP(), 3);
}

TEST_F(Contacts, ANamedCatcherCatchesEveryBallItTouches) {
    PawnHandler* thrower = SpawnBodyPawn({1, 4}, Team::Team1);
    PawnHandler* catcher = SpawnBodyPawn({3, 4}, Team::Team2);
    ball->SetCatcherOfAnyBall(catcher);
    PawnHandler* caughtBy = nullptr;
    DynamicBallHandler::OnPassMade.Add(this, [&](virel::IBallPassMadeFX* effect, PawnHandler* pawn) {
        EXPECT_EQ(effect, nullptr);
        caughtBy = pawn;
    });
    ball->StartThrow(ThrowAimData(thrower, 0.0f, 1.0f, nullptr));
    Touch(catcher);
    DynamicBallHandler::OnPassMade.RemoveAll(this);
    EXPECT_EQ(caughtBy, catcher);
    EXPECT_FALSE(ball->BallIsInTheAir());
    EXPECT_EQ(catcher->HP(), 3);
    Frames(2, 0.02f);
    EXPECT_TRUE(catcher->IsHoldingBall());
}

TEST_F(Contacts, EachPlayerThrowSendsOneAnalyticsEventNamedByWhatHappened) {
    engine::GameObject::Create("Analytics")->AddComponent<virel::AnalyticsService>();
    std::vector<std::string> sent;
    virel::AnalyticsService::OnAnalyticEventSend.Add(this, [&](const std::string& name, const engine::Json*) {
        sent.push_back(name);
    });
    PawnHandler* thrower = SpawnBodyPawn({1, 4}, Team::Team1);
    PawnHandler* target = SpawnBodyPawn({3, 4}, Team::Team2, 9);
    PawnHandler* second = SpawnBodyPawn({5, 4}, Team::Team2, 9);
    engine::GameObject* wall = AddBox(glm::vec3(2.0f, 0.5f, 6.0f), glm::vec3(0.2f, 1.0f, 0.2f));
    auto throwAnd = [&](const std::function<void()>& contacts) {
        ball->StartThrow(ThrowAimData(thrower, 0.0f, 1.0f, nullptr));
        contacts();
        if (ball->BallIsInTheAir()) {
            ball->CompleteThrow();
        }
    };
    auto wallBounce = [&] {
        ball->HandleCollisionEnter(wall, glm::vec3(2, 0.5f, 6), glm::vec3(0, 0, -1), glm::vec3(0), glm::vec3(0, 0, 5),
                                   glm::vec3(0));
        ball->HandleCollisionExit();
    };
    throwAnd([] {});
    throwAnd([&] { Touch(target); });
    throwAnd([&] { wallBounce(); Touch(target); });
    throwAnd([&] { wallBounce(); Touch(target); Touch(second); });
    throwAnd([&] { Touch(target); Touch(second); });
    throwAnd([&] { Touch(thrower); });
    virel::AnalyticsService::OnAnalyticEventSend.RemoveAll(this);
    EXPECT_EQ(sent, (std::vector<std::string>{"ball_Miss", "ball_Hit", "ball_BounceHit", "ball_BounceMultiHit",
                                              "ball_MultiHit", "ball_Catch"}));
}

} // namespace
} // namespace vtest
