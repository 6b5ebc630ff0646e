// The throw prediction: repeatable paths, reuse of an unchanged aim, the
// three ways a prediction ends, and its refusal while the ball moves.
#include <cmath>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Throwing/ThrowHelper.h"
#include "engine/physics/Collider.h"
#include "tests/throws/ThrowFixture.h"

namespace vtest {
namespace {

using virel::BallThrowResult;
using virel::DynamicBallHandler;
using virel::PawnHandler;
using virel::Team;
using virel::ThrowAimData;
using virel::ThrowDecalType;
using virel::ThrowSettings;

// Checks how the ball predicts a throw by stepping the physics, and when it may skip that work. A
// prediction fills a record kept by the ball. The same aim on the same board gets that record back
// without new steps, while a changed aim or board causes a new simulation. Several tests therefore
// read the world's step count before and after a call. Others change the throw settings first, so
// that one chosen ending is reached, or start a real movement and check that a prediction is
// refused without disturbing it.
class Prediction : public ThrowFixture {
protected:
    // Long reach, so that only bounces and rest end a prediction.
    void UnlimitedReach() {
        // The settings are copied, changed in one field and put back whole, so the other values
        // stay. Call this before predicting, as it has no effect on a path already recorded.
        ThrowSettings settings = ball->Settings();
        settings._aimLineLength = 1000.0f;
        ball->SetThrowSettings(settings);
    }
    // The difference between two readings tells whether a call simulated anything or answered from
    // the record.
    long long Steps() { return engine::Physics::World().stepCount(); }
    static bool ThrowHelperBodyEnabled(PawnHandler* pawn) {
        // A pawn without a body collider counts as not enabled, so callers get false and not a
        // null access.
        engine::Collider* body = virel::ThrowHelper::BodyColliderOf(pawn);
        return body != nullptr && body->enabled();
    }
};

TEST_F(Prediction, SameAimPredictedTwiceGivesTheSamePath) {
    UnlimitedReach();
    PawnHandler* thrower = SpawnBodyPawn({5, 3}, Team::Team1);
    // Into the east wall and back across the floor.
    const ThrowAimData aim(thrower, 0.1f, 0.5f, nullptr);
    // The path is copied because the next prediction writes into the same record. A reference
    // would end up comparing the second path with itself.
    const std::vector<glm::vec3> first = ball->CalculateBallPath(aim).Path();
    const std::size_t firstDecals = ball->ThrowResult().Decals().size();
    ASSERT_GT(first.size(), 10u);
    ASSERT_GE(firstDecals, 2u) << "the scene is meant to bounce off the wall and the floor";

    // Another aim in between makes the second prediction simulate afresh.
    ball->CalculateBallPath(ThrowAimData(thrower, 2.0f, 0.8f, nullptr));
    const std::vector<glm::vec3> second = ball->CalculateBallPath(aim).Path();
    // The sizes must match before the loop, which indexes both paths by the length of the first.
    ASSERT_EQ(first.size(), second.size()) << DescribePath(first) << "\n" << DescribePath(second);
    for (std::size_t i = 0; i < first.size(); ++i) {
        // There is no tolerance: the same aim has to give exactly the same floats.
        EXPECT_EQ(first[i], second[i]) << "point " << i;
    }
    EXPECT_EQ(ball->ThrowResult().Decals().size(), firstDecals);
}

TEST_F(Prediction, AnUnchangedAimIsNotSimulatedAgainButStillRaisesTheHitType) {
    PawnHandler* thrower = SpawnBodyPawn({1, 1}, Team::Team1);
    std::vector<ThrowDecalType> raised;
    const engine::ListenerId id =
        virel::BoardManager::OnPredictedThrowHitType.Add([&](ThrowDecalType type) { raised.push_back(type); });
    const ThrowAimData aim(thrower, 0.8f, 0.7f, nullptr);

    // The call goes through the board because the board raises the hit type. Asking the ball
    // directly would not test that part.
    const BallThrowResult* first = &board->CalculateThrow(aim);
    const long long stepsAfterFirst = Steps();
    // The count is saved as a number, since both pointers are expected to lead to the same record.
    const std::size_t points = first->Path().size();
    const BallThrowResult* second = &board->CalculateThrow(aim);
    // The event is static and the listener writes to a local vector, so it must be taken off
    // before the test ends.
    virel::BoardManager::OnPredictedThrowHitType.Remove(id);

    EXPECT_EQ(first, second);
    EXPECT_EQ(Steps(), stepsAfterFirst) << "the physics was stepped for an aim already predicted";
    EXPECT_EQ(second->Path().size(), points);
    // There is one entry per call, the reused one included. The type is Undefined because the
    // thrower is alone on the board and no pawn is hit.
    EXPECT_EQ(raised, (std::vector<ThrowDecalType>{ThrowDecalType::Undefined, ThrowDecalType::Undefined}));
    EXPECT_FALSE(ball->gameObject()->activeSelf()) << "the ball stays inactive outside a flight";
    EXPECT_TRUE(engine::Physics::autoSimulation());
}

TEST_F(Prediction, AnAimDifferingOnlyInTheCriticalFlagIsPredictedAgain) {
    PawnHandler* thrower = SpawnBodyPawn({1, 1}, Team::Team1);
    ThrowAimData aim(thrower, 0.8f, 0.7f, nullptr);
    ball->CalculateBallPath(aim);
    const long long steps = Steps();
    // Nothing else in the aim changes, so the new steps show that the flag takes part in the
    // comparison of aims.
    aim.IsCritical = true;
    ball->CalculateBallPath(aim);
    EXPECT_GT(Steps(), steps);
    EXPECT_TRUE(ball->ThrowResult().AimData() == aim);
}

TEST_F(Prediction, EndsOnceTheAimLineLengthIsFlown) {
    PawnHandler* thrower = SpawnBodyPawn({0, 0}, Team::Team1);
    const BallThrowResult& result = ball->CalculateBallPath(ThrowAimData(thrower, 0.7f, 1.0f, nullptr));
    const auto& points = result.SimulatedPositions();
    ASSERT_GE(points.size(), 3u);
    // The default reach is 4. The point that crosses it is still recorded and is the last one, so
    // the path may run slightly over.
    EXPECT_GE(points.back().Distance, 4.0f);
    EXPECT_LT(points[points.size() - 2].Distance, 4.0f);
    EXPECT_EQ(result.Path().size(), points.size());
    // Tile (x, y) lies at world (x, height, y), and the launch height is 1.
    EXPECT_EQ(result.Path().front(), glm::vec3(0.0f, 1.0f, 0.0f));
    // Launch, end of the straight stretch (3 at full power), then one point per step.
    EXPECT_NEAR(glm::distance(result.Path()[1], result.Path()[0]), 3.0f, 1e-4f);
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Distance is a running total and the collision index moves forward through the contacts,
        // so neither may fall from one point to the next.
        EXPECT_GE(points[i].Distance, points[i - 1].Distance);
        EXPECT_GE(points[i].NextCollisionIndex, points[i - 1].NextCollisionIndex);
    }
}

TEST_F(Prediction, EndsAtTheFirstContactAfterThreeBounces) {
    UnlimitedReach();
    PawnHandler* thrower = SpawnBodyPawn({5, 3}, Team::Team1);
    int bounces = 0;
    const engine::ListenerId id = DynamicBallHandler::OnBallBounce.Add([&](int) { ++bounces; });
    const BallThrowResult& result = ball->CalculateBallPath(ThrowAimData(thrower, 0.1f, 0.5f, nullptr));
    DynamicBallHandler::OnBallBounce.Remove(id);

    EXPECT_EQ(bounces, 3);
    // Three contacts are bounced off and recorded. The fourth stops the simulation, so bounces,
    // contacts and decals all come to three.
    EXPECT_EQ(result.SimulatedCollisions().size(), 3u) << "the fourth contact ends the prediction unrecorded";
    EXPECT_EQ(result.Decals().size(), 3u);
    EXPECT_LT(result.Path().size(), 251u);
    const float lastSpeed = result.SimulatedPositions().back().Speed;
    // The threshold is compared with the squared speed: a speed of 2 counts as 4.
    EXPECT_GT(lastSpeed * lastSpeed, DynamicBallHandler::VelocityThreshold) << "it ended on a contact, not at rest";
    EXPECT_EQ(result.Decals().front().Type, ThrowDecalType::Bounce);
}

TEST_F(Prediction, IsBoundedByTheStepLimit) {
    UnlimitedReach();
    // Weightless and slow: the ball drifts along without landing or reaching a wall.
    PawnHandler* thrower = SpawnBodyPawn({0, 3}, Team::Team1);
    ThrowSettings settings = ball->Settings();
    // Without gravity the ball never falls to the floor, and the low throw multiplier keeps it
    // from reaching the wall in time, so the step limit is the one ending left.
    settings._gravity = 0.0f;
    settings._dynamicBallThrowMult = 0.5f;
    ball->SetThrowSettings(settings);
    const long long before = Steps();
    const BallThrowResult& result = ball->CalculateBallPath(ThrowAimData(thrower, 0.0f, 1.0f, nullptr));
    EXPECT_EQ(Steps() - before, DynamicBallHandler::SIMULATION_TICK_LIMIT);
    // The two extra points are the launch and the end of the straight stretch, both recorded
    // before the first physics step.
    EXPECT_EQ(result.Path().size(), static_cast<std::size_t>(DynamicBallHandler::SIMULATION_TICK_LIMIT) + 2);
}

TEST_F(Prediction, APowerZeroAimDropsStraightFromTheLaunchPoint) {
    UnlimitedReach();
    // A pawn without a body, so that nothing catches the falling ball.
    PawnHandler* thrower = SpawnPawn({2, 5}, Team::Team1);
    const BallThrowResult& result = ball->CalculateBallPath(ThrowAimData(thrower, 1.0f, 0.0f, nullptr));
    ASSERT_GT(result.Path().size(), 3u);
    // Points 0 and 1 come before the physics starts, so point 2 is the first that can show a fall.
    EXPECT_LT(result.Path()[2].y, result.Path()[0].y) << "gravity acts from the first step";
    for (const glm::vec3& point : result.Path()) {
        // The thrower stands on (2, 5), so x and z must stay at 2 and 5 all the way down.
        EXPECT_NEAR(point.x, 2.0f, 1e-3f);
        EXPECT_NEAR(point.z, 5.0f, 1e-3f);
    }
    EXPECT_FALSE(result.Decals().empty()) << "it lands on the floor below";
}

TEST_F(Prediction, TheThrowerCatchesItsOwnBallOnceGravityActs) {
    // The thrower's body is off while the ball leaves its hand, and back on once gravity starts.
    PawnHandler* thrower = SpawnBodyPawn({2, 5}, Team::Team1);
    const BallThrowResult& result = ball->CalculateBallPath(ThrowAimData(thrower, 1.0f, 0.0f, nullptr));
    ASSERT_EQ(result.PawnDecals().size(), 1u);
    EXPECT_EQ(result.PawnDecals().front().Type, ThrowDecalType::CatchByFriend);
    EXPECT_EQ(result.PawnDecals().front().Pawn.get(), thrower);
    // A body left switched off would be missing from later casts and catches, so the prediction
    // has to restore it.
    EXPECT_TRUE(ThrowHelperBodyEnabled(thrower));
}

TEST_F(Prediction, TheStraightStretchStopsShortOfAWall) {
    UnlimitedReach();
    PawnHandler* thrower = SpawnBodyPawn({6, 3}, Team::Team1);
    // At full power the stretch is 3 long and would end at x = 9, beyond the wall. From x = 6 it
    // is cut to 1.32 and ends at 7.32.
    const BallThrowResult& result = ball->CalculateBallPath(ThrowAimData(thrower, 0.0f, 1.0f, nullptr));
    ASSERT_GE(result.Path().size(), 2u);
    // The wall's face is at x = 7.5; the ball (radius 0.13) stops 0.05 before touching it.
    EXPECT_NEAR(result.Path()[1].x, 7.5f - 0.13f - 0.05f, 2e-3f);
    ASSERT_FALSE(result.Decals().empty());
    EXPECT_NEAR(result.Decals().front().Position.x, 7.5f, 0.02f) << "the physics steps take the ball on into the wall";
}

TEST_F(Prediction, IsRefusedWhileARealBallFliesAndLeavesTheFlightAlone) {
    PawnHandler* thrower = SpawnBodyPawn({1, 3}, Team::Team1);
    const ThrowAimData aim(thrower, 0.0f, 0.6f, nullptr);
    // The real throw below replays this record, which is why a second prediction must not write to
    // it during the flight.
    ball->CalculateBallPath(aim);
    ball->StartThrow(aim);
    Frames(3, 0.02f);
    ASSERT_TRUE(ball->BallIsInTheAir());
    ASSERT_TRUE(ball->Replaying());
    // The position is kept by value, to show that the refused call did not move the ball.
    const glm::vec3 position = ball->transform()->position();

    const BallThrowResult& refused = ball->CalculateBallPath(ThrowAimData(thrower, 1.5f, 0.4f, nullptr));
    // A refusal returns a separate empty result, so a caller has to expect an empty path and can't
    // take the reference for the ball's own record.
    EXPECT_NE(&refused, &ball->ThrowResult());
    EXPECT_TRUE(refused.Path().empty());
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "while the ball is moving"));
    EXPECT_TRUE(ball->BallIsInTheAir());
    EXPECT_TRUE(ball->Replaying());
    EXPECT_TRUE(ball->ThrowResult().AimData() == aim) << "the record being replayed was overwritten";
    EXPECT_EQ(ball->transform()->position(), position);

    RunUntilBallStops();
    EXPECT_FALSE(ball->BallIsInTheAir());
    EXPECT_EQ(board->BallCount(), 1) << "the real flight still ends as a resting ball";
}

TEST_F(Prediction, IsRefusedDuringAScriptedBallMove) {
    PawnHandler* thrower = SpawnBodyPawn({1, 3}, Team::Team1);
    ball->StartKinematicMovement();
    const BallThrowResult& refused = ball->CalculateBallPath(ThrowAimData(thrower, 0.0f, 0.6f, nullptr));
    EXPECT_TRUE(refused.Path().empty());
    // The refused call must leave the scripted move as it found it: still in progress, kinematic
    // and with the ball active.
    EXPECT_TRUE(ball->ScriptedMoveInProgress());
    EXPECT_TRUE(ball->Body()->isKinematic());
    EXPECT_TRUE(ball->gameObject()->activeSelf());
    ball->CompleteKinematicMovement();
    // The same aim works once the move is complete, so the refusal was not remembered as the
    // answer to that aim.
    EXPECT_FALSE(ball->CalculateBallPath(ThrowAimData(thrower, 0.0f, 0.6f, nullptr)).Path().empty());
}

TEST_F(Prediction, AMovedPawnMakesTheSameAimAFreshPrediction) {
    PawnHandler* thrower = SpawnBodyPawn({1, 3}, Team::Team1);
    PawnHandler* bystander = SpawnBodyPawn({6, 6}, Team::Team2);
    const ThrowAimData aim(thrower, 0.0f, 0.6f, nullptr);
    ball->CalculateBallPath(aim);
    const long long steps = Steps();
    // The bystander on (6, 6) is far from the line along row 3 and its removal would hardly alter
    // the path. The new steps come from the change of the board itself.
    board->RemovePawnFromBoard(bystander);
    ball->CalculateBallPath(aim);
    EXPECT_GT(Steps(), steps) << "a prediction made on another board was reused";
}

} // namespace
} // namespace vtest
