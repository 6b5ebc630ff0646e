// Bodies: kinematic switching at run time, teleports, velocity kept while
// inactive, drag, gravity per body, continuous detection, materials, and the
// designer fields read from templates.
#include <cmath>
#include <functional>

#include "engine/core/Templates.h"
#include "engine/physics/CompoundCollider.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace ptest {
namespace {

using engine::Physics;
using engine::Rigidbody;

// Each test builds its objects in the world the base fixture prepares, advances that world with
// Step, and compares transforms, velocities, contact logs or ray hits with values worked out by
// hand. A step lasts 0.02 s, so a velocity v moves a body by 0.02 * v and the gravity set here
// changes its vertical speed by 0.3. Several checks are made with no step between change and
// query, which requires the change to reach the physics world at once. Tests that need other
// gravity set it themselves after SetUp.
class PhysicsBodies : public PhysicsTest {
protected:
    void SetUp() override {
        // The base set-up goes first, so that the gravity set afterwards is the one the tests run
        // with.
        PhysicsTest::SetUp();
        Physics::SetGravity(glm::vec3(0.0f, -15.0f, 0.0f));
    }
};

// Takes one body from kinematic to simulated and back, checking at each switch that it carries on
// from its current place.
TEST_F(PhysicsBodies, KinematicSwitchingAtRunTime) {
    GameObject* ball = MakeBall(glm::vec3(0.0f, 5.0f, 0.0f));
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetIsKinematic(true);
    // Kinematic: it stays where its object is put, gravity or not.
    Step(10);
    EXPECT_EQ(ball->transform()->position(), glm::vec3(0.0f, 5.0f, 0.0f));
    for (int i = 1; i <= 10; ++i) {
        ball->transform()->SetPosition(glm::vec3(0.1f * i, 5.0f, 0.0f));
        Step();
        // The position is read back after the step, so this also fails if the simulation
        // overwrites a kinematic body's transform with a result of its own.
        EXPECT_FLOAT_EQ(ball->transform()->position().x, 0.1f * i);
        EXPECT_FLOAT_EQ(ball->transform()->position().y, 5.0f);
    }
    // The move shows as the body's velocity: 0.1 per 0.02 s.
    EXPECT_NEAR(body->velocity().x, 5.0f, 1e-3f);

    // Simulated from where it is, with the velocity it is given.
    body->SetIsKinematic(false);
    // Set after the switch, because the kinematic moves left about 5 units per second on the body.
    // The loop ended at x = 1.0, so one step at speed 2 must give 1.04; leftover speed would give
    // about 1.1.
    body->SetVelocity(glm::vec3(2.0f, 0.0f, 0.0f));
    Step();
    EXPECT_FLOAT_EQ(body->velocity().y, -15.0f * 0.02f);
    EXPECT_NEAR(ball->transform()->position().x, 1.0f + 2.0f * 0.02f, 1e-5f);
    EXPECT_LT(ball->transform()->position().y, 5.0f);
    Step(10);
    // Taken before the switch back, while the body still has both sideways and falling speed. The
    // exact comparison below then fails if any of that motion survives the switch.
    const glm::vec3 held = ball->transform()->position();

    // Kinematic again: it stops where it was.
    body->SetIsKinematic(true);
    Step(10);
    EXPECT_EQ(ball->transform()->position(), held);
}

// The pusher advances 0.05 per step, or 2.5 units per second, from x = -1 to x = 2. Its front face
// starts 1.5 away from the crate, so contact is due after about 30 of the 60 steps and the rest
// are spent pushing.
TEST_F(PhysicsBodies, AKinematicBodyPushesASimulatedOneAndIsNotPushedBack) {
    MakeBox("Floor", glm::vec3(0.0f, -0.1f, 0.0f), glm::vec3(20.0f, 0.2f, 20.0f));
    GameObject* crate = MakeBox("Crate", glm::vec3(1.0f, 0.25f, 0.0f), glm::vec3(0.5f));
    crate->AddComponent<Rigidbody>();
    GameObject* pusher = MakeBox("Pusher", glm::vec3(-1.0f, 0.3f, 0.0f), glm::vec3(0.5f));
    auto* pusherBody = pusher->AddComponent<Rigidbody>();
    pusherBody->SetIsKinematic(true);
    auto* pusherLog = pusher->AddComponent<ContactLog>();
    for (int i = 1; i <= 60; ++i) {
        pusherBody->MovePosition(glm::vec3(-1.0f + 0.05f * i, 0.3f, 0.0f));
        Step();
        // Checked in every step, including those in contact, so resistance from the crate would
        // show as the pusher lagging behind its commanded position.
        EXPECT_FLOAT_EQ(pusher->transform()->position().x, -1.0f + 0.05f * i);
    }
    // The pusher ends at 2.0 and both boxes have a half width of 0.25, so touching faces put the
    // crate's centre at 2.5. The limit of 2.4 leaves 0.1 for contact overlap.
    EXPECT_GT(crate->transform()->position().x, 2.0f + 0.4f);  // pushed ahead of the pusher
    // Has to stop the test when it fails, since front() on an empty list is undefined.
    ASSERT_FALSE(pusherLog->Of("enter").empty());
    EXPECT_EQ(pusherLog->Of("enter").front().other, "Crate");
    // Kinematic and static pass through each other without a notice.
    for (const auto& entry : pusherLog->entries) {
        EXPECT_NE(entry.other, "Floor");
    }
}

TEST_F(PhysicsBodies, VelocitySetWhileInactiveIsKeptForTheFlight) {
    GameObject* ball = MakeBall(glm::vec3(0.0f, 5.0f, 0.0f));
    auto* body = ball->GetComponent<Rigidbody>();
    ball->SetActive(false);
    Step(5);
    EXPECT_EQ(ball->transform()->position(), glm::vec3(0.0f, 5.0f, 0.0f));
    // Placed and launched while inactive, then shown: as the ball's flight start does.
    body->SetPosition(glm::vec3(1.0f, 2.0f, 3.0f));
    // Both setters run while the object is inactive, so the body has to hold the values itself
    // until activation. Activation must not reset them either: one step at speed 4 from x = 1
    // gives 1.08.
    body->SetVelocity(glm::vec3(4.0f, 0.0f, 0.0f));
    ball->SetActive(true);
    Step();
    EXPECT_NEAR(ball->transform()->position().x, 1.0f + 4.0f * 0.02f, 1e-5f);
    EXPECT_NEAR(ball->transform()->position().z, 3.0f, 1e-6f);
}

// Covers both directions of the link between object and body: a write to the transform must show
// in the body, and a write to the body must show in the transform.
TEST_F(PhysicsBodies, MovingASimulatedBodysObjectTeleportsItAndKeepsItsVelocity) {
    GameObject* ball = MakeBall(glm::vec3(0.0f, 5.0f, 0.0f));
    auto* body = ball->GetComponent<Rigidbody>();
    // Without gravity the only motion is the 0.02 per step along x, so y can be compared exactly
    // after the teleport.
    body->SetUseGravity(false);
    body->SetVelocity(glm::vec3(1.0f, 0.0f, 0.0f));
    Step();
    ball->transform()->SetPosition(glm::vec3(10.0f, 1.0f, 0.0f));
    // No step lies between the write and this read, so the body must report the new place at once.
    EXPECT_EQ(body->position(), glm::vec3(10.0f, 1.0f, 0.0f));
    Step();
    // 10.02 is the teleport target plus one step at speed 1. A velocity cleared by the jump would
    // leave 10.0, and one derived from the jump would be far larger.
    EXPECT_NEAR(ball->transform()->position().x, 10.02f, 1e-5f);
    EXPECT_FLOAT_EQ(ball->transform()->position().y, 1.0f);
    // SetPosition moves body and object at once.
    body->SetPosition(glm::vec3(-3.0f, 0.0f, 0.0f));
    EXPECT_EQ(ball->transform()->position(), glm::vec3(-3.0f, 0.0f, 0.0f));
    EXPECT_EQ(body->position(), glm::vec3(-3.0f, 0.0f, 0.0f));
}

TEST_F(PhysicsBodies, GravityIsPerBodyAndDragDecaysSpeedExponentially) {
    GameObject* floating = MakeBall(glm::vec3(0.0f, 5.0f, 0.0f));
    auto* body = floating->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetDrag(2.0f);
    body->SetVelocity(glm::vec3(10.0f, 0.0f, 0.0f));
    GameObject* falling = MakeBall(glm::vec3(5.0f, 5.0f, 0.0f));
    Step(50);  // one second
    // The expected speed is 10 * e^-2, about 1.353. Multiplying by (1 - 2 * 0.02) in each of the
    // 50 steps would give about 1.299, which the tolerance rejects, so the decay must not depend
    // on such a per-step approximation.
    EXPECT_NEAR(body->velocity().x, 10.0f * std::exp(-2.0f), 1e-3f);
    EXPECT_FLOAT_EQ(floating->transform()->position().y, 5.0f);
    // A free fall of one second at 15 covers about 7.5 units, and there is no floor here, so the
    // ball ends near y = -2.5.
    EXPECT_LT(falling->transform()->position().y, 0.0f);
    // World gravity changes reach bodies that use it, not the others.
    Physics::SetGravity(glm::vec3(0.0f, 15.0f, 0.0f));
    // Read after gravity is reversed but before the next step. The single step that follows must
    // then add 15 * 0.02 = 0.3 to the speed, with no trace of the old direction.
    const float fallingSpeed = falling->GetComponent<Rigidbody>()->velocity().y;
    Step();
    EXPECT_NEAR(falling->GetComponent<Rigidbody>()->velocity().y, fallingSpeed + 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(body->velocity().y, 0.0f);
}

// Fires two balls along the same path at a wall reaching from x = 2.975 to 3.025; they differ only
// in detection mode.
TEST_F(PhysicsBodies, ContinuousDetectionStopsAFastBallAtAThinWall) {
    // Zero gravity keeps the flight on a straight line, so the ball meets the wall at the height
    // it was launched from.
    Physics::SetGravity(glm::vec3(0.0f));
    MakeBox("Wall", glm::vec3(3.0f, 0.0f, 0.0f), glm::vec3(0.05f, 2.0f, 2.0f));
    auto launch = [](engine::CollisionDetectionMode mode) {
        GameObject* ball = MakeBall(glm::vec3(0.0f, 0.0f, 0.0f), 0.1f, 0.5f);
        auto* body = ball->GetComponent<Rigidbody>();
        body->SetCollisionDetectionMode(mode);
        body->SetVelocity(glm::vec3(40.0f, 0.0f, 0.0f));  // 0.8 per step, much more than the wall is thick
        return ball;
    };
    GameObject* swept = launch(engine::CollisionDetectionMode::Continuous);
    // Attached before the first step, so the log sees the whole flight.
    auto* sweptLog = swept->AddComponent<ContactLog>();
    Step(20);
    // With nothing in the way, 20 steps of 0.8 would carry the ball to x = 16.
    EXPECT_LT(swept->transform()->position().x, 3.0f);
    EXPECT_LT(swept->GetComponent<Rigidbody>()->velocity().x, 0.0f);  // it bounced back
    EXPECT_EQ(sweptLog->Of("enter").size(), 1u);
    // Takes the first ball out of the world, so it can't meet the second one launched from the
    // same point.
    swept->SetActive(false);

    GameObject* stepped = launch(engine::CollisionDetectionMode::Discrete);
    Step(20);
    // The step positions near the wall are 2.4 and 3.2, which leave the centre 0.575 before the
    // near face and 0.175 past the far one. Neither overlaps the wall, so checking end positions
    // alone finds no contact.
    EXPECT_GT(stepped->transform()->position().x, 3.0f);  // without the sweep it tunnels
}

TEST_F(PhysicsBodies, BouncinessCombinesByTheStrongerMode) {
    struct Case {
        engine::PhysicMaterialCombine a;
        engine::PhysicMaterialCombine b;
        float expected;
    };
    using C = engine::PhysicMaterialCombine;
    // With bounciness 0.2 and 0.8 the four modes give four different results: average 0.5, minimum
    // 0.2, multiply 0.16 and maximum 0.8. The number therefore tells which mode was used. Where
    // the two sides differ, the cases show Minimum and Multiply each beating Average, and Maximum
    // beating both Minimum and Multiply, whichever side holds it.
    const std::vector<Case> cases = {
        {C::Average, C::Average, 0.5f},  {C::Minimum, C::Average, 0.2f},  {C::Average, C::Multiply, 0.16f},
        {C::Maximum, C::Minimum, 0.8f},  {C::Multiply, C::Maximum, 0.8f}, {C::Minimum, C::Minimum, 0.2f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(engine::PhysicMaterial::Combine(c.a, c.b, 0.2f, 0.8f), c.expected, 1e-6f);
    }
    // In the world: a lively ball on a dead floor bounces only when its mode wins.
    auto bounceHeight = [this](C ballMode) {
        engine::Engine fresh;
        // Set again after the new engine is created, so the drop doesn't depend on the gravity
        // that engine starts with.
        Physics::SetGravity(glm::vec3(0.0f, -15.0f, 0.0f));
        MakeBox("Floor", glm::vec3(0.0f, -0.1f, 0.0f), glm::vec3(2.0f, 0.2f, 2.0f));
        GameObject* ball = MakeBall(glm::vec3(0.0f, 2.0f, 0.0f));
        engine::PhysicMaterial material;
        material.bounciness = 0.9f;
        material.bounceCombine = ballMode;
        ball->GetComponent<engine::Collider>()->SetMaterial(material);
        float peak = 0.0f;
        bool landed = false;
        for (int i = 0; i < 100; ++i) {
            fresh.Frame(0.02f);
            const float y = ball->transform()->position().y;
            // Stays true once set. Without it the peak would be the release height of 2.0 for
            // either mode. The ball comes to rest at about 0.1, so 0.15 counts as landed.
            landed = landed || y < 0.15f;
            if (landed) {
                peak = std::max(peak, y);
            }
        }
        return peak;
    };
    // The ball falls 1.9 units to its resting height. Keeping 0.9 of the speed returns 0.81 of
    // that height, about 1.54, for an ideal peak near 1.64; the limit of 1.2 allows for losses in
    // the simulation.
    EXPECT_GT(bounceHeight(C::Maximum), 1.2f);
    EXPECT_LT(bounceHeight(C::Minimum), 0.15f);
}

// The two balls get the same push and lie 5 units apart in z, so they roll without touching and
// only the freeze flag separates them.
TEST_F(PhysicsBodies, FrozenRotationKeepsARollingBallUpright) {
    MakeBox("Floor", glm::vec3(0.0f, -0.1f, 0.0f), glm::vec3(20.0f, 0.2f, 20.0f));
    GameObject* rolling = MakeBall(glm::vec3(0.0f, 0.1f, 0.0f));
    GameObject* frozen = MakeBall(glm::vec3(0.0f, 0.1f, 5.0f));
    frozen->GetComponent<Rigidbody>()->SetFreezeRotation(true);
    EXPECT_TRUE(frozen->GetComponent<Rigidbody>()->freezeRotation());
    for (GameObject* ball : {rolling, frozen}) {
        ball->GetComponent<Rigidbody>()->SetVelocity(glm::vec3(3.0f, 0.0f, 0.0f));
    }
    Step(30);
    // The dot product with the identity quaternion is the cosine of half the turning angle. The
    // absolute value is needed because q and -q are the same rotation. A result below 0.99 means a
    // turn of more than about 16 degrees.
    EXPECT_LT(std::abs(glm::dot(rolling->transform()->rotation(), glm::quat(1, 0, 0, 0))), 0.99f);
    EXPECT_NEAR(std::abs(glm::dot(frozen->transform()->rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
}

TEST_F(PhysicsBodies, AddingAndRemovingABodyTurnsCollidersDynamicAndStaticAgain) {
    GameObject* crate = MakeBox("Crate", glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(1.0f));
    auto* box = crate->GetComponent<engine::BoxCollider>();
    Step(5);
    // Compared exactly, since a collider without a body isn't moved by the simulation at all.
    EXPECT_EQ(crate->transform()->position().y, 5.0f);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    auto* body = crate->AddComponent<Rigidbody>();
    // Checked before any step: adding the body must claim a collider that already exists on the
    // object.
    EXPECT_EQ(box->attachedRigidbody(), body);
    Step(5);
    const float fallen = crate->transform()->position().y;
    EXPECT_LT(fallen, 5.0f);
    // The body pointer is dead from here on, so the later checks go through the box and the crate
    // only.
    engine::Object::DestroyImmediate(body);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    Step(5);
    // The height must equal the last one before removal exactly; the falling speed goes with the
    // body.
    EXPECT_EQ(crate->transform()->position().y, fallen);
    // Still a collider in the world, now static.
    EXPECT_TRUE(Physics::Raycast(glm::vec3(0.0f, fallen + 3.0f, 0.0f), glm::vec3(0, -1, 0)));
}

// Switches its own object back on while the object is being switched off, as a hook may.
class SwitchBackOn : public engine::Component {
public:
    void OnDisable() override {
        if (armed) {
            // Cleared before the object is switched on again, so the hook acts once and a later
            // switch-off goes through normally.
            armed = false;
            gameObject()->SetActive(true);
        }
    }
    bool armed = false;
};

TEST_F(PhysicsBodies, ABodySwitchedBackOnByAHookOfItsOwnSwitchOffStaysInTheWorld) {
    // The hook runs after the collider has left the body and before the body itself is switched off.
    GameObject* ball = GameObject::Create("Ball");
    // Built by hand because MakeBall already supplies a body, and this test needs a say in the
    // order of the components.
    ball->transform()->SetPosition(glm::vec3(0.0f, 5.0f, 0.0f));
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    // Placed between collider and body on purpose: the order of adding puts its OnDisable call
    // between theirs.
    auto* hook = ball->AddComponent<SwitchBackOn>();
    ball->AddComponent<Rigidbody>();
    Step();
    // Armed only after a step, when the ball is already part of the running world.
    hook->armed = true;
    ball->SetActive(false);
    // SetActive(false) returns with the object active, because the hook has reversed it in the
    // middle of the call.
    ASSERT_TRUE(ball->activeInHierarchy());
    const float before = ball->transform()->position().y;
    Step(5);
    EXPECT_LT(ball->transform()->position().y, before) << "the body no longer falls";
    engine::RaycastHit hit;
    // Falling shows that the body is simulated; the ray shows that its collider came back as well.
    // Either could be lost without the other.
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.0f, 20.0f, 0.0f), glm::vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->gameObject(), ball);
}

// What is changed on a switched-off ball is what the world has of it once it is switched on.
TEST_F(PhysicsBodies, ChangesMadeWhileAnObjectIsSwitchedOffAreThereWhenItIsSwitchedOnAgain) {
    struct Case {
        const char* change;
        std::function<void(GameObject*)> apply;
        // The plain ball gives 5 + 0.25 = 5.25. A radius of 0.5, or a scale of 2 on the radius of
        // 0.25, gives 5.5.
        float top;      // of what a ray from above meets at the ball's column; NAN: nothing of the ball
        bool falls;     // whether the ball still falls
    };
    const Case cases[] = {
        {"nothing", [](GameObject*) {}, 5.25f, true},
        {"a larger radius", [](GameObject* b) { b->GetComponent<engine::SphereCollider>()->SetRadius(0.5f); }, 5.5f, true},
        {"a larger scale", [](GameObject* b) { b->transform()->SetLocalScale(glm::vec3(2.0f)); }, 5.5f, true},
        {"the collider disabled", [](GameObject* b) { b->GetComponent<engine::SphereCollider>()->SetEnabled(false); },
         NAN, true},
        {"the collider destroyed",
         [](GameObject* b) { engine::Object::DestroyImmediate(b->GetComponent<engine::SphereCollider>()); }, NAN, true},
        {"the body disabled", [](GameObject* b) { b->GetComponent<Rigidbody>()->SetEnabled(false); }, 5.25f, false},
        {"the body destroyed", [](GameObject* b) { engine::Object::DestroyImmediate(b->GetComponent<Rigidbody>()); },
         5.25f, false},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Each case gets its own column. The largest radius is 0.5, so with 3 units between
        // columns a ray can't meet the ball of another case.
        x += 3.0f;
        GameObject* ball = GameObject::Create("Ball");
        ball->transform()->SetPosition(glm::vec3(x, 5.0f, 0.0f));
        ball->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
        auto* body = ball->AddComponent<Rigidbody>();
        // Holds the ball at y = 5 until the ray has measured it; gravity is turned on only for the
        // falling check.
        body->SetUseGravity(false);
        Step();
        ball->SetActive(false);
        // The change may destroy the body or the collider, so components are looked up again
        // afterwards instead of using the earlier pointer.
        c.apply(ball);
        ball->SetActive(true);

        engine::RaycastHit hit;
        // Cast straight after switching on, with no step between, so the world must already have
        // the changed shape. The hit is read only if the ray met something.
        const bool seen = Physics::Raycast(glm::vec3(x, 20.0f, 0.0f), glm::vec3(0, -1, 0), hit) &&
                          hit.collider->gameObject() == ball;
        // NAN compares unequal to everything, itself included, so the marker has to be tested with
        // isnan.
        if (std::isnan(c.top)) {
            EXPECT_FALSE(seen);
        } else {
            ASSERT_TRUE(seen);
            EXPECT_NEAR(hit.point.y, c.top, 1e-3f);
        }
        // Null in the case that destroys the body. A disabled body is still found and accepts the
        // setting, which then matters when it is enabled below.
        if (auto* still = ball->GetComponent<Rigidbody>()) {
            still->SetUseGravity(true);
        }
        Step(5);
        // Falling depends on the body alone: without a collider the ball still drops, while a
        // collider without an enabled body stays at 5.
        EXPECT_EQ(ball->transform()->position().y < 5.0f, c.falls);
        // Only the case with the disabled body gets in here, since a destroyed one can't be
        // enabled again.
        if (!c.falls && ball->GetComponent<Rigidbody>() != nullptr) {
            // Switched on again, the body takes its collider along once more.
            ball->GetComponent<Rigidbody>()->SetEnabled(true);
            Step(5);
            EXPECT_LT(ball->transform()->position().y, 5.0f);
            ASSERT_TRUE(Physics::Raycast(glm::vec3(x, 20.0f, 0.0f), glm::vec3(0, -1, 0), hit));
            // The top of the sphere must lie one radius above the object's new height. A collider
            // left behind as static would still be hit at 5.25.
            EXPECT_NEAR(hit.point.y, ball->transform()->position().y + 0.25f, 1e-3f);
        }
        ball->SetActive(false);
    }
}

TEST_F(PhysicsBodies, DesignerFieldsComeFromTemplates) {
    // Nearly every field given here differs from its default, so a field that isn't read shows up
    // in the checks below. The second box leaves out its centre and the material its static
    // friction, to cover partly filled entries.
    engine::Templates::Register("test/Ball", engine::Json::parse(R"({
        "name": "Ball", "tag": "Ball", "layer": 3,
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 2.5, "drag": 0.5, "angularDrag": 1.0, "useGravity": false,
                                             "isKinematic": false, "collisionDetectionMode": "Continuous",
                                             "freezeRotation": true}},
            {"type": "SphereCollider", "fields": {"radius": 0.25, "center": [0, 0.5, 0], "isTrigger": false,
                                                  "material": {"bounciness": 0.7, "bounceCombine": "Maximum",
                                                               "dynamicFriction": 0.1}}},
            {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.5, "direction": 2, "isTrigger": true}},
            {"type": "BoxCollider", "fields": {"size": [1, 2, 3], "center": [0, 1, 0]}},
            {"type": "CompoundCollider", "fields": {"boxes": [{"center": [0, 0, 1], "size": [1, 1, 1]},
                                                              {"size": [0.5, 0.5, 0.5]}]}}
        ]})"));
    GameObject* ball = engine::Templates::Instantiate("test/Ball", glm::vec3(0.0f, 3.0f, 0.0f), glm::quat(1, 0, 0, 0));
    ASSERT_NE(ball, nullptr);
    auto* body = ball->GetComponent<Rigidbody>();
    auto* sphere = ball->GetComponent<engine::SphereCollider>();
    auto* capsule = ball->GetComponent<engine::CapsuleCollider>();
    auto* compound = ball->GetComponent<engine::CompoundCollider>();
    // Stops the test before any of these pointers is used if a component is missing.
    ASSERT_TRUE(body && sphere && capsule && compound);
    EXPECT_FLOAT_EQ(body->mass(), 2.5f);
    EXPECT_FLOAT_EQ(body->drag(), 0.5f);
    EXPECT_FLOAT_EQ(body->angularDrag(), 1.0f);
    EXPECT_FALSE(body->useGravity());
    EXPECT_EQ(body->collisionDetectionMode(), engine::CollisionDetectionMode::Continuous);
    EXPECT_TRUE(body->freezeRotation());
    EXPECT_FLOAT_EQ(sphere->radius(), 0.25f);
    EXPECT_EQ(sphere->center(), glm::vec3(0.0f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(sphere->material().bounciness, 0.7f);
    EXPECT_EQ(sphere->material().bounceCombine, engine::PhysicMaterialCombine::Maximum);
    EXPECT_FLOAT_EQ(sphere->material().dynamicFriction, 0.1f);
    // Not given in the template, so a partial material must keep the default for what it leaves
    // out.
    EXPECT_FLOAT_EQ(sphere->material().staticFriction, 0.6f);
    EXPECT_TRUE(capsule->isTrigger());
    EXPECT_EQ(capsule->direction(), 2);
    EXPECT_EQ(ball->GetComponent<engine::BoxCollider>()->size(), glm::vec3(1, 2, 3));
    ASSERT_EQ(compound->boxes().size(), 2u);
    EXPECT_EQ(compound->boxes()[1].size, glm::vec3(0.5f));
    // All colliders of the object belong to its one body, the trigger capsule as well as the solid
    // sphere.
    EXPECT_EQ(sphere->attachedRigidbody(), body);
    EXPECT_EQ(capsule->attachedRigidbody(), body);
    // The fields act: no gravity, so it floats; the sphere's centre is offset from the object.
    Step(5);
    EXPECT_FLOAT_EQ(ball->transform()->position().y, 3.0f);
    // The object's height of 3.0 plus the centre offset of 0.5.
    EXPECT_NEAR(sphere->bounds().center.y, 3.5f, 1e-5f);
    // A copy of the live object keeps every field.
    GameObject* copy = engine::Templates::Instantiate(ball);
    EXPECT_FLOAT_EQ(copy->GetComponent<Rigidbody>()->mass(), 2.5f);
    EXPECT_EQ(copy->GetComponent<Rigidbody>()->collisionDetectionMode(), engine::CollisionDetectionMode::Continuous);
    EXPECT_FLOAT_EQ(copy->GetComponent<engine::SphereCollider>()->material().bounciness, 0.7f);
    EXPECT_EQ(copy->GetComponent<engine::CompoundCollider>()->boxes().size(), 2u);
    EXPECT_TRUE(copy->GetComponent<engine::CapsuleCollider>()->isTrigger());
    // Covers the loading as well as the copy: a field that was refused would have left an error.
    EXPECT_TRUE(_log.errors().empty());
}

// Mixes values out of range, of the wrong type, with unknown names and of the wrong length. Each
// must be refused on its own, without stopping the object or its other components from being
// created.
TEST_F(PhysicsBodies, BadDesignerFieldsAreLoggedAndKeepTheirDefaults) {
    engine::Templates::Register("test/Bad", engine::Json::parse(R"({
        "name": "Bad",
        "components": [
            {"type": "Rigidbody", "fields": {"mass": -1, "collisionDetectionMode": "Sometimes", "drag": "lots"}},
            {"type": "SphereCollider", "fields": {"radius": -2, "material": {"bounceCombine": "Loudest"}}},
            {"type": "CompoundCollider", "fields": {"boxes": [{"size": [1, 1]}]}}
        ]})"));
    GameObject* bad = engine::Templates::Instantiate("test/Bad", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    ASSERT_NE(bad, nullptr);
    EXPECT_FLOAT_EQ(bad->GetComponent<Rigidbody>()->mass(), 1.0f);
    EXPECT_FLOAT_EQ(bad->GetComponent<Rigidbody>()->drag(), 0.0f);
    EXPECT_EQ(bad->GetComponent<Rigidbody>()->collisionDetectionMode(), engine::CollisionDetectionMode::Discrete);
    EXPECT_FLOAT_EQ(bad->GetComponent<engine::SphereCollider>()->radius(), 0.5f);
    EXPECT_EQ(bad->GetComponent<engine::SphereCollider>()->material().bounceCombine,
              engine::PhysicMaterialCombine::Average);
    // The only box has a size of two numbers instead of three, and no half-read box may remain in
    // the list.
    EXPECT_TRUE(bad->GetComponent<engine::CompoundCollider>()->boxes().empty());
    const auto errors = _log.errors();
    EXPECT_TRUE(vtest::AnyContains(errors, "mass"));
    EXPECT_TRUE(vtest::AnyContains(errors, "collisionDetectionMode"));
    EXPECT_TRUE(vtest::AnyContains(errors, "'drag'"));
    EXPECT_TRUE(vtest::AnyContains(errors, "radius"));
    // The bad value sits inside the material, but the message is expected to name the outer field;
    // the same goes for the size inside 'boxes'.
    EXPECT_TRUE(vtest::AnyContains(errors, "'material'"));
    EXPECT_TRUE(vtest::AnyContains(errors, "'boxes'"));
}

} // namespace
} // namespace ptest
