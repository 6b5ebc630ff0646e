// A throw prediction on a shipped level against Bullet alone stepping the same
// world: the level's board colliders, the pawns, the match's ball and step
// length. Each iteration predicts a full-power throw across the board (the aim
// turned a hair each time, so nothing is reused), then puts the ball where the
// prediction's flight began with the same velocity and lets Bullet's own world
// step as many times as the prediction did, with none of our synchronising,
// contact notices or ball rules. The thrower stays in that world and the ball
// passes through it, as it does in the prediction. Both are timed in the same iteration on the
// thread's processor clock; "ratio" is prediction / Bullet.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Throwing/ThrowAimData.h"
#include "game/Core/Throwing/ThrowHelper.h"

#include "ShippedMatch.h"

namespace {

using virel::PawnHandler;
using virel::Team;

void BM_PredictionAgainstBullet(benchmark::State& state, const std::string& levelAsset) {
    bench::ShippedMatch shipped(levelAsset);
    virel::DynamicBallHandler* ball = shipped.board != nullptr ? shipped.board->DynamicBallInstance() : nullptr;
    if (!shipped.Ready() || ball == nullptr || ball->Body() == nullptr) {
        state.SkipWithError("the shipped match did not start or has no dynamic ball");
        return;
    }
    const std::vector<PawnHandler*> throwers = shipped.teams->GetTeamList(Team::Team1);
    if (throwers.empty()) {
        state.SkipWithError("the level has no player pawn");
        return;
    }
    // Towards the mirrored tile across the board: a long flight with bounces.
    PawnHandler* thrower = throwers.front();
    const virel::TilePos from = thrower->MapPos();
    const virel::ThrowAimData base = virel::ThrowHelper::MakeAimData(from, {7 - from.x, 7 - from.y}, thrower, 1.0f);
    engine::PhysicsWorld& world = engine::Physics::World();
    btDiscreteDynamicsWorld& bullet = world.bulletWorld();
    engine::Rigidbody* body = ball->Body();
    engine::Collider* throwerBody = virel::ThrowHelper::BodyColliderOf(thrower);
    const engine::Collider* ballCollider = ball->gameObject()->GetComponent<engine::Collider>();
    const float step = engine::Time::fixedDeltaTime() > 0.0f ? engine::Time::fixedDeltaTime() : 0.02f;

    double predictionMs = 0.0;
    double bulletMs = 0.0;
    long long steps = 0;
    int turn = 0;
    for (auto _ : state) {
        const virel::ThrowAimData aim(thrower, base.Angle + 1e-5f * static_cast<float>(turn++ % 2), 1.0f, nullptr);
        const long long before = world.stepCount();
        const double predictionStart = bench::ThreadMilliseconds();
        const virel::BallThrowResult& result = ball->CalculateBallPath(aim);
        predictionMs += bench::ThreadMilliseconds() - predictionStart;
        const long long flightSteps = world.stepCount() - before;
        steps += flightSteps;
        if (result.Path().size() < 2) {
            state.SkipWithError("the prediction recorded no flight");
            return;
        }

        // The same flight for Bullet alone: from the prediction's first recorded point, at the launch velocity.
        const glm::vec3 start = result.Path()[1];
        const glm::vec3 velocity = glm::vec3(std::cos(aim.Angle), 0.0f, std::sin(aim.Angle)) *
                                   ball->Settings()._dynamicBallThrowMult;
        ball->gameObject()->SetActive(true);
        if (throwerBody != nullptr && ballCollider != nullptr) {
            engine::Physics::IgnoreCollision(ballCollider, throwerBody);
        }
        body->SetUseGravity(true);
        body->SetPosition(start);
        body->SetVelocity(velocity);
        body->SetAngularVelocity(glm::vec3(0.0f));
        world.SyncTransforms();
        const double bulletStart = bench::ThreadMilliseconds();
        for (long long i = 0; i < flightSteps; ++i) {
            bullet.stepSimulation(step, 0, step);
        }
        bulletMs += bench::ThreadMilliseconds() - bulletStart;
        ball->gameObject()->SetActive(false);
        benchmark::DoNotOptimize(result.Path().data());
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["prediction_us"] = predictionMs * 1000.0 / iterations;
    state.counters["bullet_us"] = bulletMs * 1000.0 / iterations;
    state.counters["ratio"] = bulletMs > 0.0 ? predictionMs / bulletMs : 0.0;
    state.counters["steps"] = static_cast<double>(steps) / iterations;
}

BENCHMARK_CAPTURE(BM_PredictionAgainstBullet, OpenField, std::string("OpenField"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PredictionAgainstBullet, Courtyard, std::string("Courtyard"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PredictionAgainstBullet, StonePillars, std::string("StonePillars"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PredictionAgainstBullet, WalledCorridors, std::string("WalledCorridors"))
    ->Unit(benchmark::kMicrosecond);

} // namespace
