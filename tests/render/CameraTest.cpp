#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Window.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::Camera;
using engine::GameObject;

float DistanceToRay(const engine::Ray& ray, const glm::vec3& point) {
    const glm::vec3 along = glm::dot(point - ray.origin, ray.direction) * ray.direction;
    return glm::length(point - ray.origin - along);
}

class CameraMapping : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Window::SetHeadlessSize(800, 600);
    }
    void TearDown() override {
        engine::Window::SetHeadlessSize(1280, 720);
        EngineTest::TearDown();
    }

    Camera* MakeCamera(const glm::vec3& position, const glm::vec3& target) {
        GameObject* object = GameObject::Create("Camera");
        object->transform()->SetPosition(position);
        object->transform()->LookAt(target);
        return object->AddComponent<Camera>();
    }
};

struct RoundTrip {
    const char* label;
    bool orthographic;
    glm::vec3 position;
    glm::vec3 target;
    glm::vec4 rect;
    glm::vec3 world;
};

class CameraRoundTrips : public CameraMapping, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(CameraRoundTrips, ScreenPointsMapBackToTheWorldPointAndItsRay) {
    const RoundTrip& c = GetParam();
    Camera* camera = MakeCamera(c.position, c.target);
    camera->SetOrthographic(c.orthographic);
    camera->SetOrthographicSize(4.0f);
    camera->SetFieldOfView(50.0f);
    camera->SetRect(c.rect);

    const glm::vec3 screen = camera->WorldToScreenPoint(c.world);
    const float expectedDepth = glm::dot(c.world - c.position, glm::normalize(c.target - c.position));
    EXPECT_NEAR(screen.z, expectedDepth, 1e-3f) << "z is the distance along the camera's forward axis";

    const glm::vec3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(glm::distance(back, c.world), 0.0f, 1e-3f);

    const engine::Ray ray = camera->ScreenPointToRay(glm::vec3(screen.x, screen.y, 0.0f));
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    EXPECT_LT(DistanceToRay(ray, c.world), 1e-3f) << "the ray through the point's pixel passes through the point";
    EXPECT_GT(glm::dot(c.world - ray.origin, ray.direction), 0.0f) << "the point lies ahead of the ray";
    EXPECT_NEAR(glm::dot(ray.origin - c.position, glm::normalize(c.target - c.position)), camera->nearClipPlane(), 1e-3f)
        << "rays start on the near plane";
}

INSTANTIATE_TEST_SUITE_P(
    Table, CameraRoundTrips,
    ::testing::Values(
        RoundTrip{"PerspectiveAhead", false, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}, {1.5f, -0.5f, 2.0f}},
        RoundTrip{"PerspectiveTilted", false, {0, 10, -10}, {0, 0, 0}, {0, 0, 1, 1}, {-3.0f, 0.0f, 2.5f}},
        RoundTrip{"PerspectiveFromTheSide", false, {12, 3, 4}, {0, 1, 0}, {0, 0, 1, 1}, {0.5f, 2.0f, -1.0f}},
        RoundTrip{"PerspectiveInAViewport", false, {0, 8, -6}, {0, 0, 0}, {0.5f, 0.25f, 0.5f, 0.5f}, {1, 0, 1}},
        RoundTrip{"OrthographicTopDown", true, {0, 20, 0.001f}, {0, 0, 0}, {0, 0, 1, 1}, {2.0f, 0.0f, -1.5f}},
        RoundTrip{"OrthographicTilted", true, {-5, 6, -5}, {0, 0, 0}, {0, 0, 1, 1}, {1.0f, 0.5f, 1.0f}},
        RoundTrip{"OrthographicInAViewport", true, {0, 0, -10}, {0, 0, 0}, {0.1f, 0.1f, 0.3f, 0.6f}, {-1, 2, 0}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(CameraMapping, KnownPointsLandOnKnownPixels) {
    Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0});
    camera->SetFieldOfView(90.0f);
    // Centre of the view.
    glm::vec3 screen = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(screen.x, 400.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 300.0f, 1e-3f);
    EXPECT_NEAR(screen.z, 10.0f, 1e-4f);
    // With a 90 degree vertical view the top edge at distance 10 is 10 up; y grows upwards.
    screen = camera->WorldToScreenPoint({0, 10, 0});
    EXPECT_NEAR(screen.y, 600.0f, 1e-2f);
    // +x is to the right in a left-handed world seen along +z.
    screen = camera->WorldToScreenPoint({10.0f * 800.0f / 600.0f, 0, 0});
    EXPECT_NEAR(screen.x, 800.0f, 1e-2f);

    camera->SetOrthographic(true);
    camera->SetOrthographicSize(3.0f);
    screen = camera->WorldToScreenPoint({0, -3, 5});
    EXPECT_NEAR(screen.y, 0.0f, 1e-3f);
    EXPECT_NEAR(camera->ScreenPointToRay({400, 300, 0}).direction.z, 1.0f, 1e-6f);
}

TEST_F(CameraMapping, TheAspectFollowsTheTargetAndTheViewport) {
    Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0});
    EXPECT_NEAR(camera->aspect(), 800.0f / 600.0f, 1e-6f);
    camera->SetRect({0, 0, 0.5f, 1});
    EXPECT_NEAR(camera->aspect(), 400.0f / 600.0f, 1e-6f);
    EXPECT_EQ(camera->pixelWidth(), 400);
    // A rectangle reaching past the target is cut to it.
    camera->SetRect({0.75f, 0.5f, 0.5f, 1.0f});
    EXPECT_EQ(camera->pixelWidth(), 200);
    EXPECT_EQ(camera->pixelHeight(), 300);
    camera->SetRect({0, 0, 1, 1});
    camera->SetTargetTexture(engine::RenderTexture::Create(64, 256));
    EXPECT_NEAR(camera->aspect(), 0.25f, 1e-6f);
    EXPECT_EQ(camera->targetWidth(), 64);
    camera->SetAspect(2.0f);
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    camera->ResetAspect();
    EXPECT_NEAR(camera->aspect(), 0.25f, 1e-6f);
}

TEST_F(CameraMapping, MainIsTheEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = MakeCamera({0, 0, -5}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera({0, 0, -5}, {0, 0, 0});
    first->gameObject()->SetTag("MainCamera");
    Camera* second = MakeCamera({0, 0, -5}, {0, 0, 0});
    second->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);

    untagged->SetDepth(5.0f);
    first->SetEnabled(true);
    first->SetDepth(-1.0f);
    const auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], first) << "lower depth draws first";
    EXPECT_EQ(all[1], untagged);

    // A destroyed camera is forgotten once it is gone.
    engine::Object::Destroy(first->gameObject());
    second->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(Camera::main(), second);
    second->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraMapping, DesignerFieldsAreRead) {
    engine::Templates::Register("TestCamera", engine::Json::parse(R"({"name": "Cam", "tag": "MainCamera",
        "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 7.5,
            "nearClipPlane": 0.5, "farClipPlane": 80, "clearFlags": 3, "backgroundColor": [0.1, 0.2, 0.3],
            "rect": [0, 0.5, 1, 0.5], "depth": 2, "cullingMask": 5}}]})"));
    GameObject* object = engine::Templates::Instantiate("TestCamera", glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(object, nullptr);
    Camera* camera = object->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->orthographic());
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 7.5f);
    EXPECT_FLOAT_EQ(camera->nearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(camera->farClipPlane(), 80.0f);
    EXPECT_EQ(camera->clearFlags(), engine::CameraClearFlags::Depth);
    EXPECT_EQ(camera->backgroundColor(), engine::Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(camera->rect(), glm::vec4(0, 0.5f, 1, 0.5f));
    EXPECT_FLOAT_EQ(camera->depth(), 2.0f);
    EXPECT_TRUE(camera->Draws(0));
    EXPECT_FALSE(camera->Draws(1));
    EXPECT_TRUE(camera->Draws(2));
    EXPECT_EQ(Camera::main(), camera);
    EXPECT_TRUE(_log.errors().empty());
}

} // namespace
