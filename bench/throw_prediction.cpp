// One throw prediction against raw stepping of the same scene: the 8x8 board
// of box tiles and its four walls of physics_step.cpp, the shipped ball, a
// thrower, a full-power throw across the board. Both sides report their time
// per physics step ("step_time"); the prediction should cost at most twice
// the raw stepping per step.
#include <cmath>

#include <benchmark/benchmark.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace {

using engine::GameObject;

void AddBox(const glm::vec3& center, const glm::vec3& size, float bounciness) {
    GameObject* box = GameObject::Create("Box");
    box->transform()->SetPosition(center);
    auto* collider = box->AddComponent<engine::BoxCollider>();
    collider->SetSize(size);
    engine::PhysicMaterial material;
    material.bounciness = bounciness;
    collider->SetMaterial(material);
}

struct Scene {
    engine::Engine engine;
    virel::DynamicBallHandler* ball = nullptr;
    virel::PawnHandler* thrower = nullptr;

    // `longFlight`: a weightless, slow ball that drifts for the whole 250 steps without a contact.
    explicit Scene(bool longFlight) {
        engine::Debug::SetEchoToStderr(false);
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                AddBox(glm::vec3(x, -0.1f, y), glm::vec3(1.0f, 0.2f, 1.0f), 0.6f);
            }
        }
        AddBox(glm::vec3(-0.6f, 0.5f, 3.5f), glm::vec3(0.2f, 1.0f, 8.4f), 0.6f);
        AddBox(glm::vec3(7.6f, 0.5f, 3.5f), glm::vec3(0.2f, 1.0f, 8.4f), 0.6f);
        AddBox(glm::vec3(3.5f, 0.5f, -0.6f), glm::vec3(8.4f, 1.0f, 0.2f), 0.6f);
        AddBox(glm::vec3(3.5f, 0.5f, 7.6f), glm::vec3(8.4f, 1.0f, 0.2f), 0.6f);

        GameObject* pawn = GameObject::Create("Thrower");
        pawn->transform()->SetPosition(glm::vec3(1.0f, 0.0f, 2.0f));
        thrower = pawn->AddComponent<virel::PawnHandler>();
        GameObject* object = engine::Templates::Instantiate("board/DynamicBall", glm::vec3(0.0f),
                                                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        ball = object != nullptr ? object->GetComponent<virel::DynamicBallHandler>() : nullptr;
        if (ball == nullptr) {
            return;
        }
        object->SetActive(false);
        virel::ThrowSettings settings = ball->Settings();
        if (longFlight) {
            settings._gravity = 0.0f;
            settings._dynamicBallThrowMult = 0.5f;
            settings._nonGravityFlightLenghtMax = 0.0f;
            settings._aimLineLength = 1000.0f;
        }
        ball->SetThrowSettings(settings);
    }

    // The launch the prediction gives the aim, for the raw stepping.
    virel::ThrowAimData Aim(float angleOffset) const {
        return virel::ThrowAimData(thrower, std::atan2(4.0f, 9.0f) + angleOffset, 1.0f, nullptr);
    }
};

void RawStepping(benchmark::State& state, bool longFlight) {
    Scene scene(longFlight);
    if (scene.ball == nullptr) {
        state.SkipWithError("the shipped ball template is missing");
        return;
    }
    engine::Rigidbody* body = scene.ball->Body();
    scene.ball->gameObject()->SetActive(true);
    body->SetUseGravity(true);
    engine::Physics::SetAutoSimulation(false);
    const virel::ThrowAimData aim = scene.Aim(0.0f);
    const glm::vec3 launch = glm::vec3(std::cos(aim.Angle), 0.0f, std::sin(aim.Angle)) *
                             scene.ball->Settings()._dynamicBallThrowMult;
    long long steps = 0;
    for (auto _ : state) {
        body->SetPosition(glm::vec3(1.0f, 1.0f, 2.0f));
        body->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        body->SetVelocity(launch);
        body->SetAngularVelocity(glm::vec3(0.0f));
        for (int i = 0; i < virel::DynamicBallHandler::SIMULATION_TICK_LIMIT; ++i) {
            engine::Physics::Simulate(0.02f);
        }
        steps += virel::DynamicBallHandler::SIMULATION_TICK_LIMIT;
        benchmark::DoNotOptimize(body->position());
    }
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
    state.counters["step_time"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Prediction(benchmark::State& state, bool longFlight) {
    Scene scene(longFlight);
    if (scene.ball == nullptr) {
        state.SkipWithError("the shipped ball template is missing");
        return;
    }
    engine::PhysicsWorld& world = engine::Physics::World();
    long long steps = 0;
    bool flip = false;
    for (auto _ : state) {
        // Two aims a hair apart, so that every call simulates instead of reusing the record.
        flip = !flip;
        const long long before = world.stepCount();
        const virel::BallThrowResult& result = scene.ball->CalculateBallPath(scene.Aim(flip ? 1e-6f : 0.0f));
        steps += world.stepCount() - before;
        benchmark::DoNotOptimize(result.Path().data());
    }
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
    state.counters["step_time"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A full-power throw across the board with the shipped settings (the aim line's reach).
BENCHMARK_CAPTURE(RawStepping, AcrossTheBoard, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Prediction, AcrossTheBoard, false)->Unit(benchmark::kMicrosecond);
// The longest prediction: all 250 steps.
BENCHMARK_CAPTURE(RawStepping, FullStepLimit, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Prediction, FullStepLimit, true)->Unit(benchmark::kMicrosecond);

} // namespace
