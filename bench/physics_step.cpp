// The floor under the throw prediction: one ball stepped 250 times by hand over
// the 8x8 board of box tiles and its four walls, the ball put back before every run.
#include <benchmark/benchmark.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using engine::GameObject;

void AddBox(GameObject* board, const glm::vec3& center, const glm::vec3& size, float bounciness) {
    GameObject* box = GameObject::Create("Box");
    box->transform()->SetParent(board->transform(), false);
    box->transform()->SetPosition(center);
    auto* collider = box->AddComponent<engine::BoxCollider>();
    collider->SetSize(size);
    engine::PhysicMaterial material;
    material.bounciness = bounciness;
    collider->SetMaterial(material);
}

void BM_PredictionSteps(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine engine;
    engine::Physics::SetGravity(glm::vec3(0.0f, -15.0f, 0.0f));
    GameObject* board = GameObject::Create("Board");
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            AddBox(board, glm::vec3(x, -0.1f, y), glm::vec3(1.0f, 0.2f, 1.0f), 0.6f);
        }
    }
    AddBox(board, glm::vec3(-0.6f, 0.5f, 3.5f), glm::vec3(0.2f, 1.0f, 8.4f), 0.6f);
    AddBox(board, glm::vec3(7.6f, 0.5f, 3.5f), glm::vec3(0.2f, 1.0f, 8.4f), 0.6f);
    AddBox(board, glm::vec3(3.5f, 0.5f, -0.6f), glm::vec3(8.4f, 1.0f, 0.2f), 0.6f);
    AddBox(board, glm::vec3(3.5f, 0.5f, 7.6f), glm::vec3(8.4f, 1.0f, 0.2f), 0.6f);

    GameObject* ball = GameObject::Create("Ball");
    auto* sphere = ball->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.1f);
    engine::PhysicMaterial material;
    material.bounciness = 0.6f;
    sphere->SetMaterial(material);
    auto* body = ball->AddComponent<engine::Rigidbody>();
    body->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    engine::Physics::SetAutoSimulation(false);

    const glm::vec3 start(1.0f, 1.0f, 2.0f);
    const glm::vec3 launch(9.0f, 0.0f, 4.0f);  // a full-power throw across the board
    for (auto _ : state) {
        body->SetPosition(start);
        body->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        body->SetVelocity(launch);
        body->SetAngularVelocity(glm::vec3(0.0f));
        for (int i = 0; i < 250; ++i) {
            engine::Physics::Simulate(0.02f);
        }
        benchmark::DoNotOptimize(ball->transform()->position());
    }
    state.SetLabel("250 steps per iteration");
}
BENCHMARK(BM_PredictionSteps)->Unit(benchmark::kMicrosecond);

} // namespace
