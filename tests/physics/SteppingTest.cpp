// Automatic stepping by the engine's fixed steps, and stepping by hand with
// automatic stepping off, as the throw prediction does.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsLink.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace ptest {
namespace {

using engine::Physics;

class PhysicsStepping : public PhysicsTest {};

TEST_F(PhysicsStepping, EachFixedStepAdvancesTheWorldByExactlyItsLength) {
    GameObject* ball = MakeBall(glm::vec3(0.0f, 10.0f, 0.0f));
    Physics::SetGravity(glm::vec3(0.0f, -15.0f, 0.0f));
    EXPECT_EQ(Physics::gravity(), glm::vec3(0.0f, -15.0f, 0.0f));
    const long long before = World().stepCount();
    Step();
    EXPECT_EQ(World().stepCount(), before + 1);
    // One semi-implicit Euler step: v = g dt, then x += v dt.
    const float dt = 0.02f;
    EXPECT_FLOAT_EQ(ball->GetComponent<engine::Rigidbody>()->velocity().y, -15.0f * dt);
    EXPECT_FLOAT_EQ(ball->transform()->position().y, 10.0f - 15.0f * dt * dt);
    // Two fixed steps in a frame of two step lengths; none while the game is paused.
    eng().Frame(0.04f);
    EXPECT_EQ(World().stepCount(), before + 3);
    engine::Time::SetTimeScale(0.0f);
    Step(5);
    EXPECT_EQ(World().stepCount(), before + 3);
}

TEST_F(PhysicsStepping, TheDefaultWorldFallsAtEarthGravity) {
    GameObject* ball = MakeBall(glm::vec3(0.0f, 10.0f, 0.0f));
    EXPECT_EQ(Physics::gravity(), glm::vec3(0.0f, -9.81f, 0.0f));
    EXPECT_TRUE(Physics::autoSimulation());
    Step();
    EXPECT_FLOAT_EQ(ball->GetComponent<engine::Rigidbody>()->velocity().y, -9.81f * 0.02f);
}

TEST_F(PhysicsStepping, WithAutomaticSteppingOffFramesMoveNothingAndSimulateMovesEverything) {
    MakeBoard();
    GameObject* ball = MakeBall(glm::vec3(2.0f, 1.0f, 2.0f));
    GameObject* other = MakeBall(glm::vec3(5.0f, 2.0f, 5.0f));
    auto* body = ball->GetComponent<engine::Rigidbody>();
    body->SetVelocity(glm::vec3(3.0f, 0.0f, 1.0f));
    Physics::SetAutoSimulation(false);
    const long long steps = World().stepCount();
    Step(30);
    EXPECT_EQ(World().stepCount(), steps);
    EXPECT_EQ(ball->transform()->position(), glm::vec3(2.0f, 1.0f, 2.0f));
    EXPECT_EQ(other->transform()->position(), glm::vec3(5.0f, 2.0f, 5.0f));
    EXPECT_EQ(body->velocity(), glm::vec3(3.0f, 0.0f, 1.0f));

    // 60 hand steps inside one call move both balls exactly as 60 fixed steps would.
    for (int i = 0; i < 60; ++i) {
        Physics::Simulate(0.02f);
    }
    EXPECT_EQ(World().stepCount(), steps + 60);
    std::vector<glm::vec3> reference;
    {
        engine::Engine fresh;
        MakeBoard();
        GameObject* a = MakeBall(glm::vec3(2.0f, 1.0f, 2.0f));
        GameObject* b = MakeBall(glm::vec3(5.0f, 2.0f, 5.0f));
        a->GetComponent<engine::Rigidbody>()->SetVelocity(glm::vec3(3.0f, 0.0f, 1.0f));
        fresh.RunFrames(60, 0.02f);
        reference = {a->transform()->position(), b->transform()->position()};
    }
    EXPECT_EQ(ball->transform()->position(), reference[0]);
    EXPECT_EQ(other->transform()->position(), reference[1]);
    EXPECT_NE(ball->transform()->position(), glm::vec3(2.0f, 1.0f, 2.0f));
}

TEST_F(PhysicsStepping, SimulateIsRefusedWhileAutomaticSteppingIsOnAndForBadLengths) {
    GameObject* ball = MakeBall(glm::vec3(0.0f, 10.0f, 0.0f));
    Physics::Simulate(0.02f);
    EXPECT_EQ(World().stepCount(), 0);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "automatic simulation is on"));
    Physics::SetAutoSimulation(false);
    Physics::Simulate(0.0f);
    Physics::Simulate(-1.0f);
    EXPECT_EQ(World().stepCount(), 0);
    EXPECT_EQ(ball->transform()->position().y, 10.0f);
}

// Tries to step the world again from inside a contact notice.
class StepFromNotice : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision&) override {
        const long long before = ptest::World().stepCount();
        engine::Physics::Simulate(0.02f);
        nestedSteps += ptest::World().stepCount() - before;
        ++notices;
    }
    long long nestedSteps = 0;
    int notices = 0;
};

TEST_F(PhysicsStepping, ANoticeCannotStepTheWorldAgain) {
    MakeBox("Floor", glm::vec3(0.0f, -0.1f, 0.0f), glm::vec3(2.0f, 0.2f, 2.0f));
    GameObject* ball = MakeBall(glm::vec3(0.0f, 0.5f, 0.0f));
    auto* probe = ball->AddComponent<StepFromNotice>();
    Physics::SetAutoSimulation(false);
    for (int i = 0; i < 50 && probe->notices == 0; ++i) {
        Physics::Simulate(0.02f);
    }
    EXPECT_EQ(probe->notices, 1);
    EXPECT_EQ(probe->nestedSteps, 0);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "inside a physics step"));
}

// Predicts a flight the way the ball does: automatic stepping off, up to 250 steps in one call.
class Predictor : public engine::Component {
public:
    void Update() override {
        if (done) {
            return;
        }
        done = true;
        auto* body = gameObject()->GetComponent<engine::Rigidbody>();
        start = transform()->position();
        framesAtStart = engine::Time::frameCount();
        engine::Physics::SetAutoSimulation(false);
        body->SetVelocity(glm::vec3(6.0f, 0.0f, 0.0f));
        for (int i = 0; i < 250 && bounces < 3; ++i) {
            engine::Physics::Simulate(engine::Time::fixedDeltaTime());
            path.push_back(transform()->position());
        }
        engine::Physics::SetAutoSimulation(true);
        framesAtEnd = engine::Time::frameCount();
        body->SetPosition(start);
        body->SetVelocity(glm::vec3(0.0f));
    }
    void OnCollisionExit(const engine::Collision&) override { ++bounces; }

    bool done = false;
    glm::vec3 start{0.0f};
    int bounces = 0;
    int framesAtStart = 0;
    int framesAtEnd = 0;
    std::vector<glm::vec3> path;
};

TEST_F(PhysicsStepping, APredictionRunsToItsEndInsideOneCallAndPutsTheBallBack) {
    Physics::SetGravity(glm::vec3(0.0f, -15.0f, 0.0f));
    MakeBoard(0.8f);
    GameObject* ball = MakeBall(glm::vec3(1.0f, 1.0f, 3.5f), 0.1f, 0.8f);
    auto* predictor = ball->AddComponent<Predictor>();
    Step();
    EXPECT_TRUE(predictor->done);
    EXPECT_EQ(predictor->framesAtStart, predictor->framesAtEnd);
    EXPECT_EQ(predictor->bounces, 3);  // the contacts were heard inside the call
    ASSERT_GT(predictor->path.size(), 10u);
    EXPECT_LT(predictor->path.size(), 250u);
    EXPECT_GT(predictor->path.back().x, 1.5f);
    EXPECT_TRUE(Physics::autoSimulation());
    EXPECT_EQ(ball->transform()->position(), predictor->start);
}

// Moves the gate when its object first touches something, from inside the step's notices.
class GateMover : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision&) override {
        if (gate != nullptr && !moved) {
            moved = true;
            gate->transform()->SetPosition(glm::vec3(5.0f, 0.5f, 5.0f));
        }
    }
    GameObject* gate = nullptr;
    bool moved = false;
};

TEST_F(PhysicsStepping, WhatMovesWithABodyOrInsideAStepsNoticesIsSeenByTheNextStepAndQuery) {
    // Only the bodies' own poses change between these steps, which lets the world skip bringing
    // the rest up to date; a move made by a notice and a trigger riding on a body still count.
    MakeBoard();
    GameObject* ball = MakeBall(glm::vec3(2.0f, 3.0f, 2.0f));
    GameObject* gate = MakeBox("Gate", glm::vec3(5.0f, 0.5f, -20.0f), glm::vec3(0.5f, 1.0f, 0.5f));
    auto* mover = ball->AddComponent<GateMover>();
    mover->gate = gate;
    Physics::SetAutoSimulation(false);
    for (int i = 0; i < 200 && !mover->moved; ++i) {
        Physics::Simulate(0.02f);
    }
    ASSERT_TRUE(mover->moved) << "the ball never landed";
    engine::RaycastHit hit;
    // The gate moved by the landing notice, seen without any other change since.
    ASSERT_TRUE(Physics::Raycast(glm::vec3(5.0f, 5.0f, 5.0f), glm::vec3(0, -1, 0), hit, 10.0f));
    EXPECT_EQ(hit.collider->gameObject(), gate);

    // Dropped again with a trigger riding beside it: Bullet's own object for the trigger, which
    // its contacts come from, follows the ball down.
    GameObject* rider = GameObject::Create("Rider");
    rider->transform()->SetParent(ball->transform(), false);
    rider->transform()->SetLocalPosition(glm::vec3(0.5f, 0.0f, 0.0f));
    auto* sensor = rider->AddComponent<engine::SphereCollider>();
    sensor->SetRadius(0.05f);
    sensor->SetIsTrigger(true);
    ball->GetComponent<engine::Rigidbody>()->SetPosition(glm::vec3(2.0f, 3.0f, 2.0f));
    for (int i = 0; i < 200 && ball->transform()->position().y > 0.5f; ++i) {
        Physics::Simulate(0.02f);
    }
    // Brought up to date as the next step or query would.
    Physics::SyncTransforms();
    const btCollisionObject* riderObject = nullptr;
    const btCollisionObjectArray& objects = World().bulletWorld().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const auto* link = static_cast<const engine::PhysicsLink*>(objects[i]->getUserPointer());
        if (link != nullptr && link->collider == sensor) {
            riderObject = objects[i];
        }
    }
    ASSERT_NE(riderObject, nullptr);
    EXPECT_NEAR(riderObject->getWorldTransform().getOrigin().y(), rider->transform()->position().y, 1e-4f);
}

// The Bullet object that stands for a body.
const btCollisionObject* BulletObjectOf(const engine::Rigidbody* body) {
    const btCollisionObjectArray& objects = World().bulletWorld().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const auto* link = static_cast<const engine::PhysicsLink*>(objects[i]->getUserPointer());
        if (link != nullptr && link->collider == nullptr && link->body == body) {
            return objects[i];
        }
    }
    return nullptr;
}

TEST_F(PhysicsStepping, ABodyCarriedByAFallingBodyAndAWallMovedBeforeAJumpAreBothSeen) {
    MakeBoard();
    GameObject* ball = MakeBall(glm::vec3(2.0f, 3.0f, 2.0f));
    // A kinematic body riding on the ball: only the walk moves its Bullet body along.
    GameObject* carried = GameObject::Create("Carried");
    carried->transform()->SetParent(ball->transform(), false);
    carried->transform()->SetLocalPosition(glm::vec3(0.5f, 0.0f, 0.0f));
    carried->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.1f));
    auto* carriedBody = carried->AddComponent<engine::Rigidbody>();
    carriedBody->SetIsKinematic(true);
    Physics::SetAutoSimulation(false);
    for (int i = 0; i < 10; ++i) {
        Physics::Simulate(0.02f);
    }
    Physics::SyncTransforms();
    const btCollisionObject* carriedObject = BulletObjectOf(carriedBody);
    ASSERT_NE(carriedObject, nullptr);
    ASSERT_LT(carried->transform()->position().y, 2.9f) << "the ball did not fall";
    EXPECT_NEAR(carriedObject->getWorldTransform().getOrigin().y(), carried->transform()->position().y, 1e-4f);

    // A wall moved by hand, then the ball jumped: the jump must not pass the wall's move off as synced.
    carried->SetActive(false);
    GameObject* gate = MakeBox("Gate", glm::vec3(5.0f, 0.5f, -20.0f), glm::vec3(0.5f, 1.0f, 0.5f));
    Physics::Simulate(0.02f);
    gate->transform()->SetPosition(glm::vec3(5.0f, 0.5f, 5.0f));
    ball->GetComponent<engine::Rigidbody>()->SetPosition(glm::vec3(2.0f, 3.0f, 2.0f));
    engine::RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(5.0f, 5.0f, 5.0f), glm::vec3(0, -1, 0), hit, 10.0f));
    EXPECT_EQ(hit.collider->gameObject(), gate);
}

TEST_F(PhysicsStepping, ABodyHungUnderAFallingBodyBetweenStepsIsCarriedFromTheNextStep) {
    MakeBoard();
    GameObject* ball = MakeBall(glm::vec3(2.0f, 3.0f, 2.0f));
    GameObject* carried = GameObject::Create("Carried");
    carried->transform()->SetPosition(glm::vec3(6.0f, 3.0f, 6.0f));
    carried->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.1f));
    auto* carriedBody = carried->AddComponent<engine::Rigidbody>();
    carriedBody->SetIsKinematic(true);
    Physics::SetAutoSimulation(false);
    // The ball falls alone for a while, then the other body is hung under it and nothing else changes.
    for (int i = 0; i < 5; ++i) {
        Physics::Simulate(0.02f);
    }
    carried->transform()->SetParent(ball->transform(), true);
    for (int i = 0; i < 5; ++i) {
        Physics::Simulate(0.02f);
    }
    const btCollisionObject* carriedObject = BulletObjectOf(carriedBody);
    ASSERT_NE(carriedObject, nullptr);
    ASSERT_LT(carried->transform()->position().y, 2.95f) << "the hung body did not come down with the ball";
    Physics::SyncTransforms();
    EXPECT_NEAR(carriedObject->getWorldTransform().getOrigin().y(), carried->transform()->position().y, 1e-4f);
}

TEST_F(PhysicsStepping, AParkedBodyPlacedByHandJoinsWhereItWasPutAndLeavesOtherMovesToTheWalk) {
    MakeBoard();
    GameObject* ball = MakeBall(glm::vec3(2.0f, 3.0f, 2.0f));
    auto* body = ball->GetComponent<engine::Rigidbody>();
    GameObject* gate = MakeBox("Gate", glm::vec3(5.0f, 0.5f, -20.0f), glm::vec3(0.5f, 1.0f, 0.5f));
    Physics::SetAutoSimulation(false);
    Physics::Simulate(0.02f);
    ball->SetActive(false);
    // A wall moved by hand, then the parked ball placed: the placement must not pass the wall's move off as synced.
    gate->transform()->SetPosition(glm::vec3(5.0f, 0.5f, 5.0f));
    body->SetPosition(glm::vec3(6.0f, 3.0f, 1.0f));
    engine::RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(5.0f, 5.0f, 5.0f), glm::vec3(0, -1, 0), hit, 10.0f));
    EXPECT_EQ(hit.collider->gameObject(), gate);
    EXPECT_FALSE(Physics::Raycast(glm::vec3(6.0f, 5.0f, 1.0f), glm::vec3(0, -1, 0), hit, 1.9f)) << "a parked ball is in no query";

    // Switched on, its body is where it was put, for queries and for the next step alike.
    ball->SetActive(true);
    ASSERT_TRUE(Physics::Raycast(glm::vec3(6.0f, 5.0f, 1.0f), glm::vec3(0, -1, 0), hit, 10.0f));
    EXPECT_EQ(hit.collider->gameObject(), ball);
    const btCollisionObject* object = BulletObjectOf(body);
    ASSERT_NE(object, nullptr);
    EXPECT_NEAR(object->getWorldTransform().getOrigin().x(), 6.0f, 1e-5f);
    body->SetVelocity(glm::vec3(0.0f));
    Physics::Simulate(0.02f);
    EXPECT_NEAR(ball->transform()->position().x, 6.0f, 1e-5f);
    EXPECT_LT(ball->transform()->position().y, 3.0f);
}

} // namespace
} // namespace ptest
