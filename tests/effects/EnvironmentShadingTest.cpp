// The scenery's shader feeds: the wind's looping time base, blob shadows
// cast along the scene's light, cloud lights, the grass texture's extents and
// the small editing aids and the colour palette tool.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/Environment/BlobShadow.h"
#include "game/Environment/BlobShadowSettings.h"
#include "game/Environment/CloudLight.h"
#include "game/Environment/CloudLightingManager.h"
#include "game/Environment/ColourPaletteConfig.h"
#include "game/Environment/GrassColourBaker.h"
#include "game/Environment/LevelEditorGrid.h"
#include "game/Environment/SetTrigger.h"
#include "game/Environment/WindManager.h"
#include "tests/support/TestSupport.h"

namespace {

using virel::BlobShadowSettings;

class EnvironmentShading : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        BlobShadowSettings::ResetActiveValues();
    }
    void TearDown() override {
        BlobShadowSettings::ResetActiveValues();
        EngineTest::TearDown();
    }

    // A caster at `at` and its blob (a child of the caster's parent, as on a figure).
    virel::BlobShadow* Blob(const glm::vec3& at, bool downward, bool alphaFromDistance, bool zScale) {
        engine::GameObject* root = engine::GameObject::Create("Root");
        engine::GameObject* caster = engine::GameObject::Create("Caster");
        caster->transform()->SetParent(root->transform(), false);
        caster->transform()->SetPosition(at);
        engine::GameObject* blob = engine::GameObject::Create("Blob");
        blob->transform()->SetParent(root->transform(), false);
        auto* renderer = blob->AddComponent<engine::MeshRenderer>();
        renderer->SetMesh("Quad");
        auto material = std::make_shared<engine::Material>("Shadow");
        material->SetColor(engine::Color(0.0f, 0.0f, 0.0f, 0.5f));
        renderer->SetSharedMaterial(material);
        auto* shadow = blob->AddComponent<virel::BlobShadow>();
        shadow->SetShadowCaster(caster);
        engine::Json fields = {{"_forceCastDownward", downward}, {"_alphaFromDistance", alphaFromDistance},
                               {"_zScaleFromAngle", zScale}, {"_rotateWithLight", true}};
        engine::Archive reader = engine::Archive::Reader(fields, "test");
        shadow->Serialize(reader);
        return shadow;
    }
    engine::GameObject* Settings(const glm::vec3& euler, float ground) {
        engine::GameObject* object = engine::GameObject::Create("Settings");
        object->transform()->SetEulerAngles(euler);
        auto* settings = object->AddComponent<BlobShadowSettings>();
        engine::Json fields = {{"_groundHeight", ground}, {"_shadowColor", {0.1, 0.2, 0.3, 1.0}}};
        engine::Archive reader = engine::Archive::Reader(fields, "test");
        settings->Serialize(reader);
        settings->SetEnabled(false);
        settings->SetEnabled(true);
        return object;
    }
};

TEST_F(EnvironmentShading, TheWindTimeWrapsJustPastAThousandAndStopsWhilePaused) {
    auto* wind = engine::GameObject::Create("Wind")->AddComponent<virel::WindManager>();
    wind->windAngle = 90.0f;
    wind->windStrength = 0.5f;
    wind->SetCurrentTime(999.99f);
    Frames(1);
    const float wrapped = wind->CurrentTime();
    EXPECT_GT(wrapped, 0.0f);
    EXPECT_LT(wrapped, 0.05f) << "just above 0, never beyond 1000";
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_VirelTime"), wrapped);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_MaxVirelTime"), 1000.0f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_WindStrength"), 0.5f);
    const glm::vec4 direction = engine::Shader::GetGlobalVector("_WindDirection");
    EXPECT_NEAR(direction.x, 0.0f, 1e-6f);
    EXPECT_NEAR(direction.z, 1.0f, 1e-6f);
    engine::Time::SetTimeScale(0.0f);
    Frames(5);
    EXPECT_FLOAT_EQ(wind->CurrentTime(), wrapped);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(EnvironmentShading, BlobsLandOnTheGroundAlongTheLightAndFadeWithHeight) {
    struct Case {
        const char* what;
        glm::vec3 lightEuler;
        float ground;
        glm::vec3 caster;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"straight down onto y = 0", {90, 0, 0}, 0.0f, {2, 0.5f, 3}, {2, 0, 3}},
        {"a slanting light lands ahead of the caster", {45, 0, 0}, 0.0f, {0, 1.0f, 0}, {0, 0, 1}},
        {"the plane at y = -ground", {90, 0, 0}, -0.25f, {1, 1.0f, 1}, {1, 0.25f, 1}},
        {"a light parallel to the ground keeps the caster's place", {0, 0, 0}, 0.0f, {4, 1.0f, 4}, {4, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings(c.lightEuler, c.ground);
        virel::BlobShadow* blob = Blob(c.caster, false, true, false);
        Frames(1);
        const glm::vec3 at = blob->transform()->position();
        EXPECT_NEAR(at.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(at.z, c.expected.z, 1e-4f);
    }
    // Default ranges: opaque on the ground, gone one unit up; the blob's own alpha scales the result.
    Settings({90, 0, 0}, 0.0f);
    virel::BlobShadow* low = Blob({0, 0.0f, 0}, true, true, false);
    virel::BlobShadow* mid = Blob({0, 0.5f, 0}, true, true, false);
    virel::BlobShadow* high = Blob({0, 2.0f, 0}, true, true, false);
    Frames(1);
    EXPECT_FLOAT_EQ(low->LastAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(mid->LastAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(high->LastAlpha(), 0.0f);
    const engine::Material* block = mid->gameObject()->GetComponent<engine::MeshRenderer>()->sharedMaterial().get();
    EXPECT_FLOAT_EQ(block->GetFloat("_BlobShadowAlpha"), 0.5f);
    EXPECT_FLOAT_EQ(block->GetColor("_BlobShadowColor").b, 0.3f);
    EXPECT_FLOAT_EQ(block->color().a, 0.25f);
}

TEST_F(EnvironmentShading, ATiltingLightStretchesTheBlobUpToTwiceAtFortyFiveDegrees) {
    struct Case {
        float pitch;
        float zScale;
    };
    for (const Case& c : {Case{90, 1.0f}, Case{67.5f, 1.5f}, Case{45, 2.0f}, Case{20, 2.0f}}) {
        SCOPED_TRACE(c.pitch);
        Settings({c.pitch, 0, 0}, 0.0f);
        virel::BlobShadow* blob = Blob({0, 1, 0}, false, false, true);
        Frames(1);
        EXPECT_NEAR(blob->transform()->localScale().z, c.zScale, 1e-3f);
    }
}

TEST_F(EnvironmentShading, ASceneWithoutSettingsKeepsTheLastOnesEnabledOrTheDefaults) {
    EXPECT_EQ(BlobShadowSettings::LightDirection(), glm::vec3(0, -1, 0));
    EXPECT_FLOAT_EQ(BlobShadowSettings::GroundHeight(), 0.0f);
    EXPECT_FLOAT_EQ(BlobShadowSettings::ShadowColor().a, 1.0f);
    engine::GameObject* settings = Settings({45, 0, 0}, 0.3f);
    engine::Object::DestroyImmediate(settings);
    EXPECT_FLOAT_EQ(BlobShadowSettings::GroundHeight(), 0.3f) << "values outlive their component";
    EXPECT_NEAR(BlobShadowSettings::LightDirection().y, -std::sqrt(0.5f), 1e-5f);
}

TEST_F(EnvironmentShading, CloudLightsFillFourSlotsAndLeaveMissingOnesAtZero) {
    auto cloud = std::make_shared<engine::Material>("Clouds");
    auto* manager = engine::GameObject::Create("Clouds")->AddComponent<virel::CloudLightingManager>();
    manager->cloudMaterial = cloud;
    manager->ambientLight = engine::Color(0.2f, 0.2f, 0.3f, 1.0f);
    for (int i = 0; i < 5; ++i) {
        if (i == 1) {
            manager->pointLights.emplace_back(nullptr);
            continue;
        }
        engine::GameObject* object = engine::GameObject::Create("Light");
        object->transform()->SetPosition({static_cast<float>(i), 2.0f, 3.0f});
        auto* light = object->AddComponent<virel::CloudLight>();
        light->directional = i == 2;
        light->attenuation = 500.0f;
        light->intensity = static_cast<float>(i) + 0.5f;
        light->color = engine::Color(0.1f * i, 0.0f, 0.0f, 1.0f);
        manager->pointLights.emplace_back(light);
    }
    Frames(1);
    const glm::vec4 x = cloud->GetVector("_LightPositionsX");
    EXPECT_EQ(x, glm::vec4(0.0f, 0.0f, 0.0f, 3.0f)) << "slot 1 is missing; slot 2 is directional (forward +z)";
    EXPECT_EQ(cloud->GetVector("_LightPositionsZ"), glm::vec4(3.0f, 0.0f, 1.0f, 3.0f));
    EXPECT_EQ(cloud->GetVector("_LightModes"), glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(cloud->GetVector("_Attenuations"), glm::vec4(0.5f, 0.0f, 0.5f, 0.5f));
    EXPECT_EQ(cloud->GetVector("_LightIntensities"), glm::vec4(0.5f, 0.0f, 2.5f, 3.5f)) << "the fifth is never sent";
    ASSERT_EQ(cloud->GetColorArray("_LightColours").size(), 4u);
    EXPECT_FLOAT_EQ(cloud->GetColorArray("_LightColours")[3].r, 0.3f);
    EXPECT_FLOAT_EQ(cloud->GetColor("_AmbientLight").b, 0.3f);
}

TEST_F(EnvironmentShading, GrassExtentsAndEditingAidsAtSceneStart) {
    engine::GameObject* grass = engine::GameObject::Create("Grass");
    grass->transform()->SetPosition({3.5f, 0.0f, 3.5f});
    auto* baker = grass->AddComponent<virel::GrassColourBaker>();
    baker->capturedTexture = "GrassColour";
    baker->cameraSize = 10.0f;
    engine::GameObject* grid = engine::GameObject::Create("Grid");
    grid->AddComponent<virel::LevelEditorGrid>();
    engine::GameObject* prop = engine::GameObject::Create("Prop");
    auto* animator = prop->AddComponent<engine::Animator>();
    engine::AnimatorController::Register("Prop", engine::Json::parse(R"({"parameters": [{"name": "play", "type": "trigger"}],
        "states": [{"name": "Still"}, {"name": "Playing", "loop": true}],
        "transitions": [{"from": "Still", "to": "Playing", "conditions": [{"parameter": "play"}]}]})"));
    ASSERT_TRUE(animator->LoadRuntimeAnimatorController("Prop"));
    auto* trigger = prop->AddComponent<virel::SetTrigger>();
    Frames(1);
    EXPECT_EQ(engine::Shader::GetGlobalTexture("_GrassTex"), "GrassColour");
    EXPECT_EQ(engine::Shader::GetGlobalVector("_MinExtents"), glm::vec4(-1.5f, -1.5f, 0.0f, 0.0f));
    EXPECT_EQ(engine::Shader::GetGlobalVector("_MaxExtents"), glm::vec4(8.5f, 8.5f, 0.0f, 0.0f));
    EXPECT_FALSE(grid->activeSelf());

    trigger->checkbox = true;
    Frames(2);
    EXPECT_FALSE(trigger->checkbox) << "the box switches itself off";
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Playing"));
}

} // namespace

namespace {

TEST(ColourPalette, ApplyWritesEveryColourIntoEveryMaterialAndTakeReadsTheFirstBack) {
    engine::Engine engine;
    vtest::LogRecorder log;
    virel::ColourPaletteConfig palette = virel::ColourPaletteConfig::FromJson(
        engine::Json::parse(R"({"_redColor": [0.9, 0.1, 0.1, 1], "_whiteColor": [0.95, 0.95, 0.9, 1],
                                "_blueColor": "blue", "materials": ["PaletteA", "PaletteB", 3]})"),
        "test palette");
    EXPECT_EQ(log.errors().size(), 2u) << "the bad colour and the bad material entry";
    ASSERT_EQ(palette.materials.size(), 2u);
    palette.ApplyColors();
    for (const auto& material : palette.materials) {
        EXPECT_FLOAT_EQ(material->GetColor("_RedColor").r, 0.9f);
        EXPECT_FLOAT_EQ(material->GetColor("_WhiteColor").b, 0.9f);
        EXPECT_FLOAT_EQ(material->GetColor("_BlueColor").b, 1.0f) << "a bad colour stays white";
    }
    palette.materials.front()->SetColor("_GreenColor", engine::Color(0.2f, 0.7f, 0.3f, 1.0f));
    palette.TakeColorsFromMaterial();
    EXPECT_FLOAT_EQ(palette.colours[1].g, 0.7f);
    EXPECT_FLOAT_EQ(palette.colours[0].r, 0.9f);
}

} // namespace
