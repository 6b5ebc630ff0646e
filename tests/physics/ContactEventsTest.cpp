// Collision and trigger notices: once per pair, in the step where the contact
// starts or ends, on both sides, with contact data that points the right way.
#include <algorithm>
#include "tests/physics/PhysicsTestSupport.h"

namespace ptest {
namespace {

using engine::Physics;

class PhysicsContacts : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Physics::SetGravity(glm::vec3(0.0f, -15.0f, 0.0f));
        Physics::SetAutoSimulation(false);
    }
    // Steps by hand until the predicate holds or the steps run out; returns the steps taken.
    template <typename Fn>
    int StepUntil(Fn&& done, int limit = 500) {
        for (int i = 1; i <= limit; ++i) {
            Physics::Simulate(0.02f);
            if (done()) {
                return i;
            }
        }
        return -1;
    }
};

TEST_F(PhysicsContacts, BouncingBallGetsOneEnterAndOneExitPerBounceInTheStepsTheyHappen) {
    GameObject* floor = MakeBox("Floor", glm::vec3(0.0f, -0.1f, 0.0f), glm::vec3(4.0f, 0.2f, 4.0f));
    GameObject* ball = MakeBall(glm::vec3(0.0f, 1.0f, 0.0f), 0.1f, 0.7f);
    auto* ballLog = ball->AddComponent<ContactLog>();
    auto* floorLog = floor->AddComponent<ContactLog>();
    auto* body = ball->GetComponent<engine::Rigidbody>();

    // Track when the ball turns from falling to rising: that step holds the impact.
    std::vector<long long> bounceSteps;
    glm::vec3 previousVelocity = body->velocity();
    for (int i = 0; i < 150; ++i) {
        const std::size_t before = ballLog->entries.size();
        Physics::Simulate(0.02f);
        const glm::vec3 velocity = body->velocity();
        if (previousVelocity.y < 0.0f && velocity.y > 0.0f) {
            bounceSteps.push_back(World().stepCount());
            // Raised inside the step: the notice is there as soon as Simulate returns.
            ASSERT_EQ(ballLog->entries.size(), before + 1) << "step " << World().stepCount();
            EXPECT_EQ(ballLog->entries.back().kind, "enter");
        }
        previousVelocity = velocity;
    }
    ASSERT_GE(bounceSteps.size(), 3u);

    const auto enters = ballLog->Of("enter");
    const auto exits = ballLog->Of("exit");
    ASSERT_GE(enters.size(), bounceSteps.size());
    for (std::size_t i = 0; i < bounceSteps.size(); ++i) {
        EXPECT_EQ(enters[i].step, bounceSteps[i]);
        EXPECT_EQ(enters[i].other, "Floor");
    }
    // Enters and exits alternate, one each per bounce, never two in one step.
    for (std::size_t i = 0; i < ballLog->entries.size(); ++i) {
        EXPECT_EQ(ballLog->entries[i].kind, i % 2 == 0 ? "enter" : "exit") << i;
        if (i > 0) {
            EXPECT_LT(ballLog->entries[i - 1].step, ballLog->entries[i].step);
        }
    }
    EXPECT_GE(exits.size(), bounceSteps.size() - 1);
    // The floor hears the same notices about the ball.
    ASSERT_EQ(floorLog->entries.size(), ballLog->entries.size());
    for (std::size_t i = 0; i < floorLog->entries.size(); ++i) {
        EXPECT_EQ(floorLog->entries[i].kind, ballLog->entries[i].kind);
        EXPECT_EQ(floorLog->entries[i].step, ballLog->entries[i].step);
        EXPECT_EQ(floorLog->entries[i].other, "Ball");
    }
}

TEST_F(PhysicsContacts, EnterCarriesPointNormalImpulseAndRelativeVelocityForEachSide) {
    GameObject* floor = MakeBox("Floor", glm::vec3(0.0f, -0.1f, 0.0f), glm::vec3(4.0f, 0.2f, 4.0f));
    GameObject* ball = MakeBall(glm::vec3(0.5f, 1.0f, -0.25f), 0.1f, 0.5f);
    auto* ballLog = ball->AddComponent<ContactLog>();
    auto* floorLog = floor->AddComponent<ContactLog>();
    ASSERT_GT(StepUntil([&] { return !ballLog->entries.empty(); }), 0);

    const engine::Collision& seenByBall = ballLog->entries.front().collision;
    EXPECT_EQ(seenByBall.gameObject(), floor);
    EXPECT_EQ(seenByBall.collider.get(), floor->GetComponent<engine::Collider>());
    EXPECT_EQ(seenByBall.rigidbody(), nullptr);
    EXPECT_EQ(seenByBall.transform(), floor->transform());
    ASSERT_GE(seenByBall.contactCount(), 1);
    const engine::ContactPoint first = seenByBall.GetContact(0);
    EXPECT_NEAR(first.point.x, 0.5f, 1e-3f);
    EXPECT_NEAR(first.point.y, 0.0f, 2e-2f);  // on the floor's surface
    EXPECT_NEAR(first.point.z, -0.25f, 1e-3f);
    EXPECT_NEAR(first.normal.y, 1.0f, 1e-4f);  // away from the floor, towards the ball
    EXPECT_EQ(first.thisCollider.get(), ball->GetComponent<engine::Collider>());
    EXPECT_EQ(first.otherCollider.get(), floor->GetComponent<engine::Collider>());
    EXPECT_GT(seenByBall.impulse.y, 0.0f);
    // The floor approaches the falling ball from below at the ball's speed.
    EXPECT_GT(seenByBall.relativeVelocity.y, 4.0f);

    const engine::Collision& seenByFloor = floorLog->entries.front().collision;
    EXPECT_EQ(seenByFloor.gameObject(), ball);
    EXPECT_EQ(seenByFloor.rigidbody(), ball->GetComponent<engine::Rigidbody>());
    ASSERT_GE(seenByFloor.contactCount(), 1);
    EXPECT_NEAR(seenByFloor.GetContact(0).normal.y, -1.0f, 1e-4f);
    EXPECT_NEAR(seenByFloor.GetContact(0).point.y, 0.0f, 2e-2f);
    EXPECT_LT(seenByFloor.impulse.y, 0.0f);
    EXPECT_NEAR(seenByFloor.relativeVelocity.y, -seenByBall.relativeVelocity.y, 1e-5f);

    // Out of range asks log and give an empty point.
    EXPECT_EQ(seenByBall.GetContact(99).otherCollider.get(), nullptr);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "out of range"));
}

TEST_F(PhysicsContacts, TriggerReportsEnterAndExitOnceOnBothSidesAndLetsTheBallThrough) {
    GameObject* floor = MakeBox("Floor", glm::vec3(0.0f, -0.1f, 0.0f), glm::vec3(4.0f, 0.2f, 4.0f));
    GameObject* gate = MakeBox("Gate", glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f, 0.3f, 1.0f));
    gate->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    GameObject* ball = MakeBall(glm::vec3(0.0f, 2.0f, 0.0f));
    auto* ballLog = ball->AddComponent<ContactLog>();
    auto* gateLog = gate->AddComponent<ContactLog>();
    auto* floorLog = floor->AddComponent<ContactLog>();

    ASSERT_GT(StepUntil([&] { return !floorLog->entries.empty(); }), 0);
    Physics::Simulate(0.02f);

    ASSERT_EQ(gateLog->Lines().size(), 2u);
    EXPECT_EQ(gateLog->entries[0].kind, "triggerEnter");
    EXPECT_EQ(gateLog->entries[0].other, "Ball");
    EXPECT_EQ(gateLog->entries[1].kind, "triggerExit");
    EXPECT_LT(gateLog->entries[0].step, gateLog->entries[1].step);
    // The ball hears both, about the gate, in the same steps, then lands on the floor.
    ASSERT_EQ(ballLog->entries.size(), 3u);
    EXPECT_EQ(ballLog->entries[0].kind + ballLog->entries[0].other, "triggerEnterGate");
    EXPECT_EQ(ballLog->entries[0].step, gateLog->entries[0].step);
    EXPECT_EQ(ballLog->entries[1].kind + ballLog->entries[1].other, "triggerExitGate");
    EXPECT_EQ(ballLog->entries[1].step, gateLog->entries[1].step);
    EXPECT_EQ(ballLog->entries[2].kind + ballLog->entries[2].other, "enterFloor");
    // It passed through the gate and rests on the floor.
    EXPECT_LT(ball->transform()->position().y, 0.2f);
}

TEST_F(PhysicsContacts, TriggerOnAKinematicBodyMeetsAStaticTrigger) {
    // The fluff-ball set-up: a kinematic trigger moved by hand through a static trigger.
    GameObject* fluff = GameObject::Create("Fluff");
    fluff->transform()->SetPosition(glm::vec3(-2.0f, 1.0f, 0.0f));
    auto* sphere = fluff->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.2f);
    sphere->SetIsTrigger(true);
    fluff->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    GameObject* bush = MakeBox("Bush", glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.5f, 0.5f, 0.5f));
    bush->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    auto* bushLog = bush->AddComponent<ContactLog>();
    for (int i = 0; i < 40; ++i) {
        fluff->transform()->Translate(glm::vec3(0.1f, 0.0f, 0.0f));
        Physics::Simulate(0.02f);
    }
    EXPECT_EQ(bushLog->Lines().size(), 2u);
    ASSERT_FALSE(bushLog->entries.empty());
    EXPECT_EQ(bushLog->entries.front().kind, "triggerEnter");
    EXPECT_EQ(bushLog->entries.front().other, "Fluff");
    // Entered when the spheres' edge reached the box: x = -0.25 - 0.2 (within one move of 0.1).
    EXPECT_EQ(bushLog->entries.front().step, 16);
}

TEST_F(PhysicsContacts, DisablingAColliderMidContactEndsItQuietlyAndTheNextTouchIsNew) {
    GameObject* floor = MakeBox("Floor", glm::vec3(0.0f, -0.1f, 0.0f), glm::vec3(4.0f, 0.2f, 4.0f));
    GameObject* shelf = MakeBox("Shelf", glm::vec3(0.0f, -1.1f, 0.0f), glm::vec3(4.0f, 0.2f, 4.0f));
    GameObject* ball = MakeBall(glm::vec3(0.0f, 0.3f, 0.0f));
    auto* ballLog = ball->AddComponent<ContactLog>();
    auto* floorLog = floor->AddComponent<ContactLog>();
    ASSERT_GT(StepUntil([&] { return !ballLog->entries.empty(); }), 0);
    Physics::Simulate(0.02f);
    ASSERT_EQ(ballLog->Lines().size(), 1u);

    // The floor's collider leaves while touching: no exit, the ball falls to the shelf.
    floor->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    ASSERT_GT(StepUntil([&] { return ballLog->entries.size() > 1; }), 0);
    EXPECT_EQ(ballLog->entries.size(), 2u);
    EXPECT_EQ(ballLog->entries[1].kind + ballLog->entries[1].other, "enterShelf");
    EXPECT_EQ(floorLog->entries.size(), 1u);

    // Back on and the ball placed on it again: a fresh enter.
    floor->GetComponent<engine::BoxCollider>()->SetEnabled(true);
    ball->GetComponent<engine::Rigidbody>()->SetPosition(glm::vec3(0.0f, 0.2f, 0.0f));
    ball->GetComponent<engine::Rigidbody>()->SetVelocity(glm::vec3(0.0f));
    ASSERT_GT(StepUntil([&] { return floorLog->entries.size() > 1; }), 0);
    EXPECT_EQ(floorLog->entries[1].kind + floorLog->entries[1].other, "enterBall");
    (void)shelf;
}

// Deactivates its object on the first collision, as a caught ball does.
class DeactivateOnEnter : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision&) override {
        ++calls;
        gameObject()->SetActive(false);
    }
    int calls = 0;
};

// Destroys the other object at once from inside the notice.
class DestroyOtherOnEnter : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision& collision) override {
        engine::Object::DestroyImmediate(collision.gameObject());
    }
};

TEST_F(PhysicsContacts, ADeactivatedColliderTakesNoPartInTheRestOfTheStepsNotices) {
    // The ball lands on the seam of two tiles: two enters in one step.
    GameObject* left = MakeBox("Left", glm::vec3(-0.5f, -0.1f, 0.0f), glm::vec3(1.0f, 0.2f, 1.0f));
    GameObject* right = MakeBox("Right", glm::vec3(0.5f, -0.1f, 0.0f), glm::vec3(1.0f, 0.2f, 1.0f));
    auto* leftLog = left->AddComponent<ContactLog>();
    auto* rightLog = right->AddComponent<ContactLog>();
    GameObject* ball = MakeBall(glm::vec3(0.0f, 1.0f, 0.0f));
    auto* catcher = ball->AddComponent<DeactivateOnEnter>();
    ASSERT_GT(StepUntil([&] { return !ball->activeSelf(); }), 0);
    EXPECT_EQ(catcher->calls, 1);
    // The first pair in order was told on both sides; the second, after the ball left, not at all.
    EXPECT_EQ(leftLog->entries.size() + rightLog->entries.size(), 1u);
    for (int i = 0; i < 5; ++i) {
        Physics::Simulate(0.02f);
    }
    EXPECT_EQ(leftLog->entries.size() + rightLog->entries.size(), 1u);
    // Back in the world it starts afresh.
    ball->SetActive(true);
    catcher->calls = 0;
    ASSERT_GT(StepUntil([&] { return catcher->calls > 0 || !ball->activeSelf(); }), 0);
    EXPECT_EQ(catcher->calls, 1);
}

TEST_F(PhysicsContacts, DestroyingTheOtherObjectInsideANoticeIsSafe) {
    GameObject* floor = MakeBox("Floor", glm::vec3(0.0f, -0.1f, 0.0f), glm::vec3(4.0f, 0.2f, 4.0f));
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* ball = MakeBall(glm::vec3(0.0f, 1.0f, 0.0f));
    ball->AddComponent<DestroyOtherOnEnter>();
    engine::Ref<GameObject> floorRef(floor);
    ASSERT_GT(StepUntil([&] { return !floorRef; }), 0);
    for (int i = 0; i < 50; ++i) {
        Physics::Simulate(0.02f);
    }
    EXPECT_LT(ball->transform()->position().y, -1.0f);  // nothing left to stand on
    (void)floorLog;
}

TEST_F(PhysicsContacts, IgnoredLayerPairsNeitherCollideNorReport) {
    GameObject* floor = MakeBox("Floor", glm::vec3(0.0f, -0.1f, 0.0f), glm::vec3(4.0f, 0.2f, 4.0f));
    floor->SetLayer(9);
    GameObject* ball = MakeBall(glm::vec3(0.0f, 0.5f, 0.0f));
    ball->SetLayer(8);
    auto* ballLog = ball->AddComponent<ContactLog>();
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    for (int i = 0; i < 40; ++i) {
        Physics::Simulate(0.02f);
    }
    EXPECT_TRUE(ballLog->entries.empty());
    EXPECT_LT(ball->transform()->position().y, -1.0f);

    // Allowed again: the floor (moved under the ball) stops it.
    Physics::IgnoreLayerCollision(8, 9, false);
    floor->transform()->SetPosition(ball->transform()->position() - glm::vec3(0.0f, 0.5f, 0.0f));
    ASSERT_GT(StepUntil([&] { return !ballLog->entries.empty(); }), 0);
    EXPECT_EQ(ballLog->entries.front().other, "Floor");
}

TEST_F(PhysicsContacts, AnIgnoredPairPassesThroughSilentlyUntilAllowedAgainOrUntilOneLeaves) {
    GameObject* floor = MakeBox("Floor", glm::vec3(0.0f, -0.1f, 0.0f), glm::vec3(4.0f, 0.2f, 4.0f));
    MakeBox("Catcher", glm::vec3(0.0f, -3.1f, 0.0f), glm::vec3(4.0f, 0.2f, 4.0f));
    GameObject* ball = MakeBall(glm::vec3(0.0f, 0.5f, 0.0f));
    auto* ballLog = ball->AddComponent<ContactLog>();
    auto* sphere = ball->GetComponent<engine::SphereCollider>();
    auto* floorBox = floor->GetComponent<engine::BoxCollider>();
    Physics::IgnoreCollision(sphere, floorBox);
    EXPECT_TRUE(Physics::GetIgnoreCollision(floorBox, sphere));
    // Fast enough to be swept: the sweep passes through the floor too, and only the floor.
    ball->GetComponent<engine::Rigidbody>()->SetVelocity(glm::vec3(0.0f, -30.0f, 0.0f));
    ASSERT_GT(StepUntil([&] { return !ballLog->entries.empty(); }), 0);
    EXPECT_EQ(ballLog->Lines().front().substr(0, 13), "enter:Catcher");
    EXPECT_LT(ball->transform()->position().y, -2.5f);

    // Allowed again: the floor stops the ball, put back above it.
    Physics::IgnoreCollision(sphere, floorBox, false);
    EXPECT_FALSE(Physics::GetIgnoreCollision(sphere, floorBox));
    ballLog->entries.clear();
    ball->GetComponent<engine::Rigidbody>()->SetPosition(glm::vec3(0.0f, 0.5f, 0.0f));
    ball->GetComponent<engine::Rigidbody>()->SetVelocity(glm::vec3(0.0f, -30.0f, 0.0f));
    ASSERT_GT(StepUntil([&] { return !ballLog->Of("enter").empty(); }), 0);
    EXPECT_EQ(ballLog->Of("enter").front().other, "Floor");

    // Leaving the world forgets the pair; so do wrong asks, with an error.
    Physics::IgnoreCollision(sphere, floorBox);
    ball->SetActive(false);
    ball->SetActive(true);
    EXPECT_FALSE(Physics::GetIgnoreCollision(sphere, floorBox));
    Physics::IgnoreCollision(sphere, sphere);
    Physics::IgnoreCollision(sphere, nullptr);
    ball->SetActive(false);
    Physics::IgnoreCollision(sphere, floorBox);
    EXPECT_FALSE(Physics::GetIgnoreCollision(sphere, floorBox));
    const std::vector<std::string> errors = _log.errors();
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& e) { return e.find("IgnoreCollision") != std::string::npos; }),
              3);
}

TEST_F(PhysicsContacts, CollidersOfOneBodyReportTheChildThatTouched) {
    GameObject* floor = MakeBox("Floor", glm::vec3(0.0f, -0.1f, 0.0f), glm::vec3(6.0f, 0.2f, 6.0f));
    auto* floorLog = floor->AddComponent<ContactLog>();
    // A dumbbell tilted so that its left end lands first.
    GameObject* dumbbell = GameObject::Create("Dumbbell");
    dumbbell->transform()->SetPosition(glm::vec3(0.0f, 1.0f, 0.0f));
    dumbbell->transform()->SetRotation(engine::EulerToQuat(glm::vec3(0.0f, 0.0f, 20.0f)));
    for (float side : {-1.0f, 1.0f}) {
        GameObject* end = GameObject::Create(side < 0 ? "LeftEnd" : "RightEnd");
        end->transform()->SetParent(dumbbell->transform(), false);
        end->transform()->SetLocalPosition(glm::vec3(side, 0.0f, 0.0f));
        end->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    }
    auto* body = dumbbell->AddComponent<engine::Rigidbody>();
    auto* bodyLog = dumbbell->AddComponent<ContactLog>();
    for (auto* sphere : dumbbell->GetComponentsInChildren<engine::SphereCollider>()) {
        EXPECT_EQ(sphere->attachedRigidbody(), body);
    }
    ASSERT_GT(StepUntil([&] { return !floorLog->entries.empty(); }), 0);
    EXPECT_EQ(floorLog->entries.front().other, "LeftEnd");
    // The body's object hears its child's contact too.
    ASSERT_FALSE(bodyLog->entries.empty());
    EXPECT_EQ(bodyLog->entries.front().collision.contacts.front().thisCollider->gameObject()->name(), "LeftEnd");
    // Both ends rest on the floor in the end; the children follow the body.
    StepUntil([] { return false; }, 150);
    EXPECT_EQ(floorLog->Of("enter").size(), 2u);
    for (auto* sphere : dumbbell->GetComponentsInChildren<engine::SphereCollider>()) {
        EXPECT_NEAR(sphere->transform()->position().y, 0.2f, 0.03f);
    }
    // Moving a child collider reshapes the body.
    const glm::vec3 probe = dumbbell->transform()->TransformPoint(glm::vec3(2.5f, 0.0f, 0.0f)) + glm::vec3(0, 2, 0);
    engine::RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(probe, glm::vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Floor");
    dumbbell->transform()->Find("RightEnd")->SetLocalPosition(glm::vec3(2.5f, 0.0f, 0.0f));
    ASSERT_TRUE(Physics::Raycast(probe, glm::vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "RightEnd");
    EXPECT_EQ(hit.rigidbody(), body);
    EXPECT_EQ(hit.transform(), dumbbell->transform());
}

} // namespace
} // namespace ptest
