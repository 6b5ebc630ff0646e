// The camera rig on small scenes: which virtual camera is live, how the rig
// blends between them and back to the camera's own pose, and how the orbit
// and the group framing place and aim a virtual camera.
#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "engine/camera/CameraRig.h"
#include "engine/camera/GroupFraming.h"
#include "engine/camera/OrbitalFollow.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::CameraBlend;
using engine::CameraBlendStyle;
using engine::CameraRig;
using engine::GameObject;
using engine::VirtualCamera;

constexpr float kDt = 1.0f / 60.0f;

class CameraRigTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* object = GameObject::Create("Main Camera");
        object->SetTag("MainCamera");
        object->transform()->SetPosition(kHome);
        camera = object->AddComponent<engine::Camera>();
        camera->SetFieldOfView(44.0f);
        rig = object->AddComponent<CameraRig>();
        rig->SetDefaultBlend(CameraBlend{CameraBlendStyle::Cut, 0.0f});
    }

    VirtualCamera* AddVirtualCamera(const char* name, glm::vec3 position, int priority, float fov = 50.0f) {
        GameObject* object = GameObject::Create(name);
        object->transform()->SetPosition(position);
        VirtualCamera* virtualCamera = object->AddComponent<VirtualCamera>();
        virtualCamera->SetPriority(priority);
        virtualCamera->SetFieldOfView(fov);
        return virtualCamera;
    }

    glm::vec3 CameraPosition() const { return camera->transform()->position(); }

    static constexpr glm::vec3 kHome{0.0f, 10.0f, -10.0f};
    engine::Camera* camera = nullptr;
    CameraRig* rig = nullptr;
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CameraRigTest, WithoutVirtualCamerasTheCameraKeepsItsOwnPose) {
    Frames(3);
    ExpectNear(CameraPosition(), kHome);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 44.0f);
    EXPECT_EQ(rig->ActiveVirtualCamera(), nullptr);
    // Moving the camera by hand is left alone while nothing is live.
    camera->transform()->SetPosition(glm::vec3(1.0f, 2.0f, 3.0f));
    Frames(2);
    ExpectNear(CameraPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(CameraRigTest, HighestPriorityWinsAndTiesGoToTheLastEnabled) {
    VirtualCamera* low = AddVirtualCamera("Low", glm::vec3(1, 0, 0), 5, 30.0f);
    VirtualCamera* high = AddVirtualCamera("High", glm::vec3(2, 0, 0), 20, 40.0f);
    Frames(1);
    EXPECT_EQ(rig->ActiveVirtualCamera(), high);
    ExpectNear(CameraPosition(), glm::vec3(2, 0, 0));
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 40.0f);

    low->SetPriority(30);
    Frames(1);
    EXPECT_EQ(rig->ActiveVirtualCamera(), low);
    ExpectNear(CameraPosition(), glm::vec3(1, 0, 0));

    // Equal priorities: the one enabled most recently is live.
    high->SetPriority(30);
    Frames(1);
    EXPECT_EQ(rig->ActiveVirtualCamera(), high);
    low->SetEnabled(false);
    low->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(rig->ActiveVirtualCamera(), low);

    // A deactivated object's camera does not compete; destroying the live one hands over.
    low->gameObject()->SetActive(false);
    Frames(1);
    EXPECT_EQ(rig->ActiveVirtualCamera(), high);
    low->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(rig->ActiveVirtualCamera(), low);
    engine::Object::DestroyImmediate(low->gameObject());
    Frames(1);
    EXPECT_EQ(rig->ActiveVirtualCamera(), high);
    ExpectNear(CameraPosition(), glm::vec3(2, 0, 0));
}

struct BlendCase {
    CameraBlendStyle style;
    float elapsed;
    float weight;
};

class CameraBlendTable : public CameraRigTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(CameraBlendTable, BlendsFromTheShownPoseToTheNewCamera) {
    const BlendCase blend = GetParam();
    AddVirtualCamera("A", glm::vec3(0, 0, 0), 10, 30.0f);
    Frames(1);  // live from the rig's first frame: shown at once
    EXPECT_FALSE(rig->IsBlending());
    ExpectNear(CameraPosition(), glm::vec3(0, 0, 0));

    rig->SetDefaultBlend(CameraBlend{blend.style, 1.0f});
    AddVirtualCamera("B", glm::vec3(6, 0, 0), 20, 60.0f);
    const int frames = static_cast<int>(std::lround(blend.elapsed / kDt));
    Frames(frames);
    EXPECT_NEAR(CameraPosition().x, 6.0f * blend.weight, 1e-3f);
    EXPECT_NEAR(camera->fieldOfView(), 30.0f + 30.0f * blend.weight, 1e-3f);
    EXPECT_EQ(rig->IsBlending(), blend.weight < 1.0f);
}

std::string BlendCaseName(const ::testing::TestParamInfo<BlendCase>& info) {
    static const char* const styles[] = {"Cut", "EaseInOut", "Linear"};
    const int style = static_cast<int>(info.param.style);
    const std::string name = style >= 0 && style < 3 ? styles[style] : "Style";
    return name + "After" + std::to_string(static_cast<int>(info.param.elapsed * 1000.0f)) + "ms";
}

INSTANTIATE_TEST_SUITE_P(Styles, CameraBlendTable,
                         ::testing::Values(BlendCase{CameraBlendStyle::EaseInOut, 0.25f, 0.15625f},
                                           BlendCase{CameraBlendStyle::EaseInOut, 0.5f, 0.5f},
                                           BlendCase{CameraBlendStyle::EaseInOut, 1.0f, 1.0f},
                                           BlendCase{CameraBlendStyle::Linear, 0.25f, 0.25f},
                                           BlendCase{CameraBlendStyle::Linear, 0.75f, 0.75f},
                                           BlendCase{CameraBlendStyle::Cut, 1.0f / 60.0f, 1.0f}),
                         BlendCaseName);

TEST_F(CameraRigTest, AnInterruptedBlendStartsFromWhereTheCameraIs) {
    AddVirtualCamera("A", glm::vec3(0, 0, 0), 10);
    Frames(1);
    rig->SetDefaultBlend(CameraBlend{CameraBlendStyle::Linear, 1.0f});
    VirtualCamera* b = AddVirtualCamera("B", glm::vec3(6, 0, 0), 20);
    Frames(30);  // half-way: x = 3
    ExpectNear(CameraPosition(), glm::vec3(3, 0, 0));
    b->SetEnabled(false);  // back to A, starting at x = 3, not at B
    Frames(30);
    ExpectNear(CameraPosition(), glm::vec3(1.5f, 0, 0));
    Frames(30);
    ExpectNear(CameraPosition(), glm::vec3(0, 0, 0));
    EXPECT_FALSE(rig->IsBlending());
}

TEST_F(CameraRigTest, WhenTheLastVirtualCameraGoesTheCameraBlendsHome) {
    VirtualCamera* only = AddVirtualCamera("Only", glm::vec3(4, 0, 0), 10, 20.0f);
    Frames(1);
    ExpectNear(CameraPosition(), glm::vec3(4, 0, 0));
    rig->SetDefaultBlend(CameraBlend{CameraBlendStyle::Linear, 0.5f});
    engine::Object::DestroyImmediate(only->gameObject());
    Frames(15);
    ExpectNear(CameraPosition(), (glm::vec3(4, 0, 0) + kHome) * 0.5f);
    Frames(15);
    ExpectNear(CameraPosition(), kHome);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 44.0f);
    EXPECT_EQ(rig->ActiveVirtualCamera(), nullptr);
    // Home again: the rig lets go of the camera.
    camera->transform()->SetPosition(glm::vec3(9, 9, 9));
    Frames(2);
    ExpectNear(CameraPosition(), glm::vec3(9, 9, 9));
}

TEST(TargetGroup, CenterIsWeightedAndRadiusHoldsEveryCountingMember) {
    engine::Engine engineInstance;
    GameObject* groupObject = GameObject::Create("Group");
    groupObject->transform()->SetPosition(glm::vec3(100, 0, 0));
    engine::TargetGroup* group = groupObject->AddComponent<engine::TargetGroup>();
    EXPECT_TRUE(group->IsEmpty());
    ExpectNear(group->Center(), glm::vec3(100, 0, 0));

    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* ignored = GameObject::Create("Ignored");
    GameObject* gone = GameObject::Create("Gone");
    a->transform()->SetPosition(glm::vec3(0, 0, 0));
    b->transform()->SetPosition(glm::vec3(4, 0, 0));
    ignored->transform()->SetPosition(glm::vec3(-50, 0, 0));
    gone->transform()->SetPosition(glm::vec3(50, 0, 0));
    group->AddMember(a->transform(), 3.0f, 1.0f);
    group->AddMember(b->transform(), 1.0f, 2.0f);
    group->AddMember(ignored->transform(), 0.0f, 10.0f);
    group->AddMember(gone->transform(), 5.0f, 1.0f);
    engine::Object::DestroyImmediate(gone);

    EXPECT_FALSE(group->IsEmpty());
    ExpectNear(group->Center(), glm::vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(group->Radius(), 5.0f);  // b: 3 from the centre + its radius 2
    EXPECT_EQ(group->FindMember(b->transform()), 1);
    group->AddMember(b->transform(), 7.0f, 0.0f);
    EXPECT_EQ(group->FindMember(b->transform()), 1) << "the first entry naming the object";
    group->SetWeight(2, 1.0f);  // the ignored member now counts
    EXPECT_NEAR(group->Center().x, (0 * 3 + 4 * 1 - 50 * 1 + 4 * 7) / 12.0f, 1e-4f);
}

// A virtual camera orbiting a point and framing a group around it.
class FramingTest : public CameraRigTest {
protected:
    void SetUp() override {
        CameraRigTest::SetUp();
        GameObject* pivotObject = GameObject::Create("Pivot");
        pivot = pivotObject->transform();
        GameObject* groupObject = GameObject::Create("Group");
        group = groupObject->AddComponent<engine::TargetGroup>();
        member = GameObject::Create("Member")->transform();
        group->AddMember(member, 1.0f, 1.0f);

        virtualCamera = AddVirtualCamera("Orbiting", glm::vec3(0), 10);
        orbit = virtualCamera->gameObject()->AddComponent<engine::OrbitalFollow>();
        orbit->SetOffset(glm::vec3(0, 6, -8));
        framing = virtualCamera->gameObject()->AddComponent<engine::GroupFraming>();
        framing->SetMinimumFOV(10.0f);
        framing->SetMaximumFOV(70.0f);
        virtualCamera->SetFollow(pivot);
        virtualCamera->SetLookAt(group);
    }

    glm::vec3 Viewport(const glm::vec3& world) const { return camera->WorldToViewportPoint(world); }

    engine::Transform* pivot = nullptr;
    engine::Transform* member = nullptr;
    engine::TargetGroup* group = nullptr;
    VirtualCamera* virtualCamera = nullptr;
    engine::OrbitalFollow* orbit = nullptr;
    engine::GroupFraming* framing = nullptr;
};

TEST_F(FramingTest, OrbitTurnsTheOffsetAboutWorldUpWithoutWrapping) {
    orbit->SetHorizontalAxis(90.0f);
    Frames(1);
    ExpectNear(CameraPosition(), glm::vec3(-8, 6, 0));
    orbit->SetHorizontalAxis(450.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(orbit->HorizontalAxis(), 450.0f);
    ExpectNear(CameraPosition(), glm::vec3(-8, 6, 0));
    pivot->SetPosition(glm::vec3(1, 0, 2));
    orbit->SetHorizontalAxis(180.0f);
    Frames(1);
    ExpectNear(CameraPosition(), glm::vec3(1, 6, 10));
}

TEST_F(FramingTest, TheGroupSphereFillsTheFramedShareOfTheScreen) {
    framing->SetFramingSize(0.5f);
    Frames(1);
    // Centred, and its sphere spans half the screen's height.
    const glm::vec3 center = Viewport(member->position());
    EXPECT_NEAR(center.x, 0.5f, 1e-3f);
    EXPECT_NEAR(center.y, 0.5f, 1e-3f);
    const float distance = glm::length(member->position() - CameraPosition());
    const float expected = glm::degrees(2.0f * std::atan(std::tan(std::asin(1.0f / distance)) / 0.5f));
    EXPECT_NEAR(camera->fieldOfView(), expected, 1e-2f);

    // Beyond the limits the view stops at them.
    group->SetRadius(0, 20.0f);
    framing->SetFrameDamping(0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 70.0f);
    group->SetRadius(0, 0.01f);
    Frames(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 10.0f);
}

TEST_F(FramingTest, DampingCoversNearlyAllOfAChangeInItsTime) {
    framing->SetFrameDamping(1.0f);
    Frames(1);
    const float before = camera->fieldOfView();
    group->SetRadius(0, 2.0f);
    const float distance = glm::length(member->position() - CameraPosition());
    const float after = std::clamp(framing->FittingFOV(2.0f, distance, camera->aspect()), 10.0f, 70.0f);
    ASSERT_GT(after - before, 5.0f);
    Frames(30);
    const float halfway = (camera->fieldOfView() - before) / (after - before);
    EXPECT_NEAR(halfway, 0.9f, 0.01f);  // 1 - 0.01^0.5
    Frames(30);
    EXPECT_NEAR((camera->fieldOfView() - before) / (after - before), 0.99f, 0.002f);
}

TEST_F(FramingTest, TheAimWaitsUntilTheGroupLeavesTheDeadZone) {
    framing->SetDeadZoneWidth(0.2f);
    framing->SetDeadZoneHeight(0.2f);
    framing->SetHorizontalDamping(0.0f);
    framing->SetVerticalDamping(0.0f);
    Frames(1);
    const glm::quat settled = camera->transform()->rotation();
    // A small step stays inside the zone: no turn.
    member->SetPosition(glm::vec3(0.3f, 0, 0));
    Frames(1);
    EXPECT_GT(std::abs(glm::dot(camera->transform()->rotation(), settled)), 1.0f - 1e-6f);
    EXPECT_GT(Viewport(member->position()).x, 0.5f);
    // A long step: the aim turns just enough to put the centre back near the zone's edge
    // (the zone is kept in yaw and pitch, so a pitched view places it a little inside).
    member->SetPosition(glm::vec3(4.0f, 0, 0));
    Frames(1);
    EXPECT_NEAR(Viewport(member->position()).x, 0.6f, 0.02f);
    EXPECT_LT(Viewport(member->position()).x, 0.6f + 1e-3f);
}

TEST_F(FramingTest, TurningTheOrbitDoesNotMakeTheAimLag) {
    framing->SetHorizontalDamping(5.0f);
    framing->SetVerticalDamping(5.0f);
    Frames(1);
    orbit->SetHorizontalAxis(120.0f);
    Frames(1);
    const glm::vec3 center = Viewport(member->position());
    EXPECT_NEAR(center.x, 0.5f, 1e-3f);
    EXPECT_NEAR(center.y, 0.5f, 1e-3f);
    EXPECT_GT(center.z, 0.0f);
}

TEST_F(FramingTest, AVirtualCameraGoingLiveAgainStartsWithoutDamping) {
    framing->SetHorizontalDamping(5.0f);
    Frames(1);
    virtualCamera->SetEnabled(false);
    Frames(1);
    member->SetPosition(glm::vec3(3, 0, 2));
    virtualCamera->SetEnabled(true);
    Frames(1);
    EXPECT_NEAR(Viewport(member->position()).x, 0.5f, 1e-3f);
}

} // namespace
