// Real flights: the replay of a recorded prediction, the critical throw that
// flies under physics instead, and the ways a flight ends.
#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "tests/throws/ThrowFixture.h"

namespace vtest {
namespace {

using virel::BallThrowResult;
using virel::DynamicBallHandler;
using virel::PawnHandler;
using virel::Team;
using virel::ThrowAimData;
using virel::ThrowSettings;
using virel::TilePos;

class Replay : public ThrowFixture {
protected:
    // Lifts the aim line's length limit by editing a copy of the ball's settings and handing it
    // back. Call it before CalculateThrow, so the prediction is made with the long reach.
    void UnlimitedReach() {
        ThrowSettings settings = ball->Settings();
        settings._aimLineLength = 1000.0f;
        ball->SetThrowSettings(settings);
    }
    // Tile centres lie on whole coordinates, so rounding finds the nearest one: a point at x 2.6,
    // z 3.4 gives tile (3, 3). World z becomes the tile's y.
    static TilePos TileOf(const glm::vec3& point) {
        return TilePos(static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.z)));
    }
    // Returns the tile of the first active resting ball. Empty and inactive entries are skipped,
    // and InvalidMapPos means that no ball lies on the board.
    TilePos RestingBallTile() {
        for (const auto& resting : board->StaticBalls()) {
            if (resting && resting->gameObject()->activeSelf()) {
                return resting->MapPos();
            }
        }
        return virel::BoardManager::InvalidMapPos;
    }
};

// A floor that takes every landing: the ball lands, rolls and rests within one prediction.
class ReplayOnSoftFloor : public Replay {
protected:
    // SetUp reads this through the virtual call when it builds the floor, so the override is
    // enough. The walls keep AddBox's default bounce.
    float FloorBounciness() const override { return 0.0f; }
};

// Predicts first and throws the same aim, then checks the flight in two phases: on rails along the
// recorded points, and afterwards under physics until it rests.
TEST_F(Replay, AReplayedThrowFollowsThePredictedPathToItsEnd) {
    PawnHandler* thrower = SpawnBodyPawn({1, 3}, Team::Team1);
    const ThrowAimData aim(thrower, 0.2f, 0.6f, nullptr);
    // Kept as a copy, because the ball's own record is emptied by the end of the flight, as the
    // last checks show.
    const std::vector<glm::vec3> predicted = board->CalculateThrow(aim).Path();
    ASSERT_GT(predicted.size(), 5u);

    int movementStarted = 0;
    int movementStopped = 0;
    int distanceUpdates = 0;
    // These events are static and the lambdas capture locals by reference, so the returned ids are
    // kept and the listeners are taken off again once the ball has stopped.
    const auto started = DynamicBallHandler::OnBallMovementStarted.Add([&](DynamicBallHandler*) { ++movementStarted; });
    const auto stopped = DynamicBallHandler::OnBallMovementStopped.Add([&](DynamicBallHandler*) { ++movementStopped; });
    const auto distance = DynamicBallHandler::OnBallDistanceUpdated.Add([&](float) { ++distanceUpdates; });

    ball->StartThrow(aim);
    ASSERT_TRUE(ball->Replaying());
    int replayedSteps = 0;
    // The cap of 500 steps, 10 s of game time, turns a replay that never ends into a failed
    // assertion instead of a hang.
    while (ball->Replaying() && replayedSteps < 500) {
        Frames(1, 0.02f);
        ++replayedSteps;
        // Asked again after the frame, since that frame may have handed the ball to physics. From
        // then on it may leave the path and its body is no longer kinematic.
        if (ball->Replaying()) {
            EXPECT_LT(DistanceToPath(ball->transform()->position(), predicted), 1e-3f) << "step " << replayedSteps;
            EXPECT_TRUE(ball->Body()->isKinematic());
            EXPECT_EQ(distanceUpdates, 0) << "the replay reports distance only in physics mode";
        }
    }
    ASSERT_FALSE(ball->Replaying());
    // Handed over at the last predicted point, then moved by the physics step of the same frame.
    const float handOverStep = glm::length(ball->Body()->velocity()) * 0.02f;
    // The allowance is the distance covered in one step: a ball handed over at speed 5 may be 5 *
    // 0.02 = 0.1 units past the last point.
    EXPECT_LT(glm::distance(ball->transform()->position(), predicted.back()), handOverStep + 1e-3f);
    EXPECT_FALSE(ball->Body()->isKinematic());

    RunUntilBallStops();
    DynamicBallHandler::OnBallMovementStarted.Remove(started);
    DynamicBallHandler::OnBallMovementStopped.Remove(stopped);
    DynamicBallHandler::OnBallDistanceUpdated.Remove(distance);
    EXPECT_FALSE(ball->BallIsInTheAir());
    EXPECT_EQ(movementStarted, 1);
    EXPECT_EQ(movementStopped, 1);
    EXPECT_GT(distanceUpdates, 0);
    // Coming to rest must neither lose the ball nor leave a second one on the board.
    EXPECT_EQ(board->BallCount(), 1);
    // The record is spent: the next prediction simulates afresh.
    EXPECT_EQ(ball->ThrowResult().AimData().Thrower, nullptr);
    EXPECT_TRUE(ball->ThrowResult().Path().empty());
    EXPECT_TRUE(ball->ThrowResult().SimulatedPositions().empty());
}

// With a dead floor and a long reach the prediction covers the whole flight, so its last point can
// be compared with the place where the real ball stops.
TEST_F(ReplayOnSoftFloor, AReplayedThrowComesToRestWhereThePredictionSaid) {
    UnlimitedReach();
    PawnHandler* thrower = SpawnBodyPawn({1, 2}, Team::Team1);
    const ThrowAimData aim(thrower, 0.3f, 0.3f, nullptr);
    const BallThrowResult& prediction = board->CalculateThrow(aim);
    const float lastSpeed = prediction.SimulatedPositions().back().Speed;
    // The threshold applies to the squared speed, hence the product. Without this check a
    // prediction cut off in mid-flight would make the comparison below meaningless.
    ASSERT_LE(lastSpeed * lastSpeed, DynamicBallHandler::VelocityThreshold)
        << "the scene is meant to let the prediction run to rest";
    // Copied out before the throw, because the flight clears the ball's record.
    const glm::vec3 predictedRest = prediction.Path().back();

    ball->StartThrow(aim);
    ASSERT_TRUE(ball->Replaying());
    RunUntilBallStops();
    ASSERT_FALSE(ball->BallIsInTheAir());
    EXPECT_LT(glm::distance(ball->transform()->position(), predictedRest), 0.05f);
    // The position check covers the flying ball object; this one covers the resting ball that the
    // board holds afterwards.
    EXPECT_EQ(RestingBallTile(), TileOf(predictedRest));
}

TEST_F(Replay, ACriticalThrowIsNotReplayedAndFliesAQuarterFaster) {
    PawnHandler* thrower = SpawnBodyPawn({1, 3}, Team::Team1);
    ThrowAimData aim(thrower, 0.0f, 0.6f, nullptr);
    board->CalculateThrow(aim);
    // Set after the prediction, so the recorded aim and the thrown aim differ in this flag and the
    // record must not be replayed.
    aim.IsCritical = true;

    ball->StartThrow(aim);
    EXPECT_FALSE(ball->Replaying());
    // Power 0.6 times 10 gives the plain speed of 6, and the critical quarter raises it to 7.5.
    EXPECT_NEAR(glm::length(ball->Body()->velocity()), 0.6f * 10.0f * 1.25f, 1e-4f);
    int frames = 0;
    while (ball->BallIsInTheAir() && frames < 600) {
        Frames(1, 0.02f);
        ++frames;
        EXPECT_FALSE(ball->Replaying());
        EXPECT_FALSE(ball->Body()->isKinematic());
    }
    EXPECT_FALSE(ball->BallIsInTheAir());
}

TEST_F(Replay, ACriticalAimPredictedAsSuchReplaysAtTheCriticalSpeed) {
    PawnHandler* thrower = SpawnBodyPawn({1, 3}, Team::Team1);
    ThrowAimData aim(thrower, 0.0f, 0.6f, nullptr);
    // Set before the prediction this time, so the record matches the throw and a replay is
    // expected.
    aim.IsCritical = true;
    const BallThrowResult& prediction = board->CalculateThrow(aim);
    EXPECT_NEAR(prediction.SimulatedPositions().front().Speed, 6.0f, 1e-4f) << "predictions use the plain power";

    std::vector<float> squaredSpeeds;
    const auto id = DynamicBallHandler::OnBallVelocity.Add([&](float s, DynamicBallHandler*) { squaredSpeeds.push_back(s); });
    ball->StartThrow(aim);
    ASSERT_TRUE(ball->Replaying());
    Frames(1, 0.02f);
    // Removed before the assertion below, which could leave the test while the listener still
    // refers to the local vector.
    DynamicBallHandler::OnBallVelocity.Remove(id);
    ASSERT_FALSE(squaredSpeeds.empty());
    // The event reports the squared speed, about 56.25 here, whose root is 7.5: the recorded 6
    // times 1.25.
    EXPECT_NEAR(std::sqrt(squaredSpeeds.front()), 7.5f, 1e-3f);
}

TEST_F(Replay, ARecordedStopHandsTheBallToPhysicsInsteadOfDividingByIt) {
    PawnHandler* thrower = SpawnBodyPawn({1, 3}, Team::Team1);
    const ThrowAimData aim(thrower, 0.0f, 0.4f, nullptr);
    board->CalculateThrow(aim);
    // A record whose second point stands still, passed within a single step.
    BallThrowResult& record = ball->MutableThrowResult();
    // Keeps the same aim, so StartThrow still accepts the hand-made points as the prediction of
    // this throw.
    record.ResetWithNewAimData(aim);
    const glm::vec3 start(1.0f, 1.0f, 3.0f);
    // At speed 4 a step of 0.02 s covers 0.08 units, while the next point is 0.02 away, so the
    // first frame already reaches the point with speed 0.
    record.AddSimulationPoint(start, 4.0f, 0.0f);
    record.AddSimulationPoint(start + glm::vec3(0.02f, 0.0f, 0.0f), 0.0f, 0.02f);
    record.AddSimulationPoint(start + glm::vec3(0.04f, 0.0f, 0.0f), 3.0f, 0.04f);
    record.AddSimulationPoint(start + glm::vec3(1.0f, 0.0f, 0.0f), 3.0f, 1.0f);

    ball->StartThrow(aim);
    ASSERT_TRUE(ball->Replaying());
    Frames(1, 0.02f);
    EXPECT_FALSE(ball->Replaying());
    const glm::vec3 position = ball->transform()->position();
    const glm::vec3 velocity = ball->Body()->velocity();
    // A division by the recorded zero speed would show up here as an infinity or a NaN, and
    // isfinite rejects both.
    EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z));
    EXPECT_TRUE(std::isfinite(glm::length(velocity)));
    RunUntilBallStops();
    EXPECT_FALSE(ball->BallIsInTheAir()) << "the flight still ends";
    EXPECT_EQ(board->BallCount(), 1);
}

TEST_F(Replay, ABallStayingOnOneSpotEndsItsFlightWhileStillFalling) {
    // No body: nothing catches the ball, which drops and bounces on its tile.
    PawnHandler* thrower = SpawnPawn({4, 4}, Team::Team1);
    ball->StartThrow(ThrowAimData(thrower, 0.0f, 0.0f, nullptr));
    int frames = 0;
    while (ball->BallIsInTheAir() && frames < 100) {
        Frames(1, 0.02f);
        ++frames;
    }
    // Leaving the loop through the 100-frame cap would also end it, so the state is checked before
    // the count.
    EXPECT_FALSE(ball->BallIsInTheAir());
    // More than 0.25 s of game time on the spot, counted from the first step.
    EXPECT_GE(frames, 13);
    // Twelve frames make 0.24 s and thirteen 0.26 s, so 13 is the earliest possible end. The upper
    // bound leaves three frames of slack.
    EXPECT_LE(frames, 16);
    // It came to rest on the thrower's own tile, so the thrower picked it up.
    Frames(2, 0.02f);
    EXPECT_TRUE(thrower->IsHoldingBall());
    // A held ball does not lie on the board, so the search finds no active resting ball.
    EXPECT_EQ(RestingBallTile(), virel::BoardManager::InvalidMapPos);
}

} // namespace
} // namespace vtest
