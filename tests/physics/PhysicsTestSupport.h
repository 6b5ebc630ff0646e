#pragma once
// Scenes for the physics tests: a board of 8x8 box tiles (tile (x, y) centred at
// (x, 0, y), tops at y = 0) walled on four sides, balls, pawn capsules, and a
// component that records every contact notice with the step it came in.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestSupport.h"

namespace ptest {

using engine::GameObject;

inline GameObject* MakeBox(const std::string& name, const glm::vec3& center, const glm::vec3& size,
                           engine::Transform* parent = nullptr) {
    GameObject* object = GameObject::Create(name);
    if (parent != nullptr) {
        object->transform()->SetParent(parent, false);
    }
    object->transform()->SetPosition(center);
    object->AddComponent<engine::BoxCollider>()->SetSize(size);
    return object;
}

// 64 tiles of 1 x 0.2 x 1 and four walls 0.2 thick and 1 high around them, under one "Board" object.
inline GameObject* MakeBoard(float bounciness = 0.0f) {
    GameObject* board = GameObject::Create("Board");
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            MakeBox("Tile_" + std::to_string(x) + "_" + std::to_string(y), glm::vec3(x, -0.1f, y),
                    glm::vec3(1.0f, 0.2f, 1.0f), board->transform());
        }
    }
    MakeBox("WallWest", glm::vec3(-0.6f, 0.5f, 3.5f), glm::vec3(0.2f, 1.0f, 8.4f), board->transform());
    MakeBox("WallEast", glm::vec3(7.6f, 0.5f, 3.5f), glm::vec3(0.2f, 1.0f, 8.4f), board->transform());
    MakeBox("WallSouth", glm::vec3(3.5f, 0.5f, -0.6f), glm::vec3(8.4f, 1.0f, 0.2f), board->transform());
    MakeBox("WallNorth", glm::vec3(3.5f, 0.5f, 7.6f), glm::vec3(8.4f, 1.0f, 0.2f), board->transform());
    engine::PhysicMaterial material;
    material.bounciness = bounciness;
    for (engine::BoxCollider* box : board->GetComponentsInChildren<engine::BoxCollider>()) {
        box->SetMaterial(material);
    }
    return board;
}

inline GameObject* MakeBall(const glm::vec3& position, float radius = 0.1f, float bounciness = 0.0f) {
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition(position);
    auto* sphere = ball->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(radius);
    engine::PhysicMaterial material;
    material.bounciness = bounciness;
    material.bounceCombine = engine::PhysicMaterialCombine::Maximum;
    sphere->SetMaterial(material);
    auto* body = ball->AddComponent<engine::Rigidbody>();
    body->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    return ball;
}

// A pawn standing on tile (x, y): a capsule 2 high, radius 0.3, tagged as the game tags pawn colliders.
inline GameObject* MakePawn(const std::string& name, int x, int y, int layer = 0) {
    GameObject* pawn = GameObject::Create(name);
    pawn->SetTag("actorCollider");
    pawn->SetLayer(layer);
    pawn->transform()->SetPosition(glm::vec3(x, 0.0f, y));
    auto* capsule = pawn->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(2.0f);
    capsule->SetCenter(glm::vec3(0.0f, 1.0f, 0.0f));
    return pawn;
}

inline engine::PhysicsWorld& World() { return engine::Physics::World(); }

// Records the notices its object hears, with the physics step they arrived in.
class ContactLog : public engine::Component {
public:
    struct Entry {
        std::string kind;
        std::string other;
        long long step;
        engine::Collision collision;
    };

    void OnCollisionEnter(const engine::Collision& collision) override { Add("enter", collision); }
    void OnCollisionExit(const engine::Collision& collision) override { Add("exit", collision); }
    void OnTriggerEnter(engine::Collider* other) override { Add("triggerEnter", other); }
    void OnTriggerExit(engine::Collider* other) override { Add("triggerExit", other); }

    std::vector<Entry> Of(const std::string& kind) const {
        std::vector<Entry> found;
        for (const Entry& entry : entries) {
            if (entry.kind == kind) {
                found.push_back(entry);
            }
        }
        return found;
    }
    // "kind:other@step" for each entry, for readable comparisons.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const Entry& entry : entries) {
            lines.push_back(entry.kind + ":" + entry.other + "@" + std::to_string(entry.step));
        }
        return lines;
    }

    std::vector<Entry> entries;

private:
    void Add(const char* kind, const engine::Collision& collision) {
        entries.push_back(Entry{kind, collision.gameObject() ? collision.gameObject()->name() : "?", World().stepCount(),
                                collision});
    }
    void Add(const char* kind, engine::Collider* other) {
        entries.push_back(Entry{kind, other ? other->gameObject()->name() : "?", World().stepCount(), {}});
    }
};

class PhysicsTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        engine::LayerMask::ResetLayerNames();
    }
    void TearDown() override {
        engine::LayerMask::ResetLayerNames();
        vtest::EngineTest::TearDown();
    }
    // One frame of one fixed step.
    void Step(int frames = 1) { eng().RunFrames(frames, 0.02f); }
};

} // namespace ptest
