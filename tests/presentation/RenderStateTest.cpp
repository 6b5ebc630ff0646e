#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/DecalProjector.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Rectangle.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Json;
using engine::Material;

class RenderStateTest : public vtest::EngineTest {
protected:
    GameObject* Build(const std::string& name, const char* description) {
        engine::Templates::Register(name, Json::parse(description));
        return engine::Templates::Instantiate(name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    }
};

TEST_F(RenderStateTest, SharedMaterialsAreSharedAndInstancesAreOwnCopies) {
    _folder.Write("data/materials/Skin.json", R"({"name": "Skin", "color": [0.5, 0.5, 0.5],
        "floats": {"_Glossiness": 0.25}, "textures": {"_MainTex": {"texture": "skin", "scale": [2, 2]}}})");
    engine::Application::SetDataPath((_folder.path() / "data").string());

    GameObject* a = Build("A", R"({"name": "A", "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "Body", "materials": ["Skin", "Eyes"], "castShadows": 0, "receiveShadows": false}}]})");
    GameObject* b = Build("B", R"({"name": "B", "components": [{"type": "MeshRenderer",
        "fields": {"materials": ["Skin"]}}]})");
    auto* ra = a->GetComponent<engine::MeshRenderer>();
    auto* rb = b->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(ra->mesh(), "Body");
    EXPECT_EQ(ra->shadowCastingMode(), engine::ShadowCastingMode::Off);
    EXPECT_FALSE(ra->receiveShadows());
    ASSERT_EQ(ra->sharedMaterials().size(), 2u);
    EXPECT_EQ(ra->sharedMaterial(), rb->sharedMaterial()) << "one asset for every renderer naming it";
    EXPECT_EQ(ra->sharedMaterial()->color(), Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(ra->sharedMaterial()->GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(ra->sharedMaterial()->mainTexture(), "skin");
    EXPECT_EQ(ra->sharedMaterial()->mainTextureScale(), glm::vec2(2.0f, 2.0f));
    EXPECT_EQ(ra->sharedMaterials()[1]->name(), "Eyes") << "a material without a file is a plain one of that name";

    ra->sharedMaterial()->SetFloat("_Glossiness", 0.5f);
    EXPECT_FLOAT_EQ(rb->sharedMaterial()->GetFloat("_Glossiness"), 0.5f) << "shared edits reach everyone";

    std::shared_ptr<Material> own = ra->material();
    EXPECT_TRUE(own->isInstance());
    EXPECT_EQ(own->name(), "Skin (Instance)");
    EXPECT_EQ(ra->material(), own) << "the instance is made once";
    EXPECT_EQ(ra->sharedMaterial(), own);
    own->SetColor(Color(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(rb->sharedMaterial()->color(), Color(0.5f, 0.5f, 0.5f, 1.0f));

    // The dreamcoat swap: replace the second entry of the shared list.
    auto list = ra->sharedMaterials();
    list[1] = Material::Find("Dreamcoat");
    ra->SetSharedMaterials(list);
    EXPECT_EQ(ra->sharedMaterials()[1]->name(), "Dreamcoat");

    GameObject* copy = engine::Templates::Instantiate(b);
    EXPECT_EQ(copy->GetComponent<engine::MeshRenderer>()->sharedMaterial(), rb->sharedMaterial());
}

TEST_F(RenderStateTest, GlobalShaderValuesByNameOrId) {
    const int fade = engine::Shader::PropertyToID("_CloudFadeOut");
    EXPECT_EQ(fade, engine::Shader::PropertyToID("_CloudFadeOut"));
    EXPECT_NE(fade, engine::Shader::PropertyToID("_CloudFadeOutFullscreen"));
    EXPECT_EQ(engine::Shader::PropertyName(fade), "_CloudFadeOut");
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat(fade), 0.0f);
    engine::Shader::SetGlobalFloat(fade, 1.0f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_CloudFadeOut"), 1.0f);
    engine::Shader::SetGlobalColor("_Tint", Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(engine::Shader::GetGlobalColor("_Tint"), Color(0.1f, 0.2f, 0.3f, 0.4f));
    engine::Shader::SetGlobalVector("_MinExtents", glm::vec4(1, 2, 0, 0));
    EXPECT_EQ(engine::Shader::GetGlobalVector("_MinExtents"), glm::vec4(1, 2, 0, 0));
    EXPECT_EQ(engine::Shader::GetGlobalColor("_Unset"), Color::Clear());
}

TEST_F(RenderStateTest, LineRendererPointsAndScrollingTexture) {
    GameObject* aim = Build("AimLine", R"({"name": "AimLine", "components": [{"type": "LineRenderer",
        "fields": {"positions": [[0, 0, 0], [0, 0, 4]], "startWidth": 0.2, "endWidth": 0.1,
                   "materials": [{"name": "Ants", "mainTexture": "ants"}]}}]})");
    auto* line = aim->GetComponent<engine::LineRenderer>();
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), glm::vec3(0, 0, 4));
    EXPECT_FLOAT_EQ(line->startWidth(), 0.2f);

    line->SetPositionCount(3);
    line->SetPosition(2, glm::vec3(1, 0, 5));
    EXPECT_EQ(line->GetPositions().back(), glm::vec3(1, 0, 5));
    line->SetPosition(3, glm::vec3(9));
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "point 3 is outside"));
    EXPECT_EQ(line->positionCount(), 3);

    std::shared_ptr<Material> ants = line->sharedMaterial();
    ASSERT_NE(ants, nullptr);
    ants->SetMainTextureOffset(glm::vec2(-0.5f, ants->mainTextureOffset().y));
    EXPECT_EQ(ants->GetTextureOffset("_MainTex"), glm::vec2(-0.5f, 0.0f));

    line->SetEnabled(false);
    EXPECT_FALSE(line->enabled());
    GameObject* copy = engine::Templates::Instantiate(aim);
    auto* copied = copy->GetComponent<engine::LineRenderer>();
    EXPECT_FALSE(copied->enabled());
    EXPECT_EQ(copied->positionCount(), 3);
    EXPECT_EQ(copied->sharedMaterial()->mainTextureOffset(), glm::vec2(-0.5f, 0.0f))
        << "an inline material travels with the copy";
}

TEST_F(RenderStateTest, TrailKeepsRecentPointsWhileEmitting) {
    GameObject* ball = GameObject::Create("Ball");
    auto* trail = ball->AddComponent<engine::TrailRenderer>();
    trail->SetTime(0.25f);
    trail->SetMinVertexDistance(0.5f);
    for (int i = 0; i < 3; ++i) {
        ball->transform()->SetPosition(glm::vec3(static_cast<float>(i), 0, 0));
        Frames(1, 0.1f);
    }
    EXPECT_EQ(trail->positionCount(), 3);
    ball->transform()->SetPosition(glm::vec3(2.2f, 0, 0));
    Frames(1, 0.1f);
    EXPECT_EQ(trail->positionCount(), 2) << "too close to the last point: not added; the oldest is too old";
    EXPECT_EQ(trail->GetPosition(0), glm::vec3(1, 0, 0));

    trail->SetEmitting(false);
    Frames(5, 0.1f);
    EXPECT_EQ(trail->positionCount(), 0) << "old points fade away while nothing is added";
    trail->SetEmitting(true);
    Frames(1, 0.1f);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(RenderStateTest, DecalsSpritesAndRectangles) {
    GameObject* marks = Build("Marks", R"({"name": "Marks", "components": [
        {"type": "DecalProjector", "fields": {"material": {"name": "Bounce"}, "size": [0.5, 0.5, 1], "fadeFactor": 3}},
        {"type": "SpriteRenderer", "fields": {"sprite": "tile_marker", "color": [0, 1, 0, 0.5], "flipX": true}},
        {"type": "Rectangle", "fields": {"width": 0.9, "height": 0.9, "cornerRadius": 0.1, "color": [1, 1, 1, 0.8]}}]})");
    auto* decal = marks->GetComponent<engine::DecalProjector>();
    EXPECT_EQ(decal->material()->name(), "Bounce");
    EXPECT_EQ(decal->size(), glm::vec3(0.5f, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(decal->fadeFactor(), 1.0f) << "clamped to 0..1";

    auto* sprite = marks->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(sprite->sprite(), "tile_marker");
    EXPECT_EQ(sprite->color(), Color(0, 1, 0, 0.5f));
    EXPECT_TRUE(sprite->flipX());
    EXPECT_FALSE(sprite->flipY());

    // The tile blink: full alpha, then a fade with the other channels untouched.
    auto* blink = marks->GetComponent<engine::Rectangle>();
    EXPECT_FLOAT_EQ(blink->width(), 0.9f);
    EXPECT_FLOAT_EQ(blink->cornerRadius(), 0.1f);
    blink->SetAlpha(1.0f);
    blink->SetAlpha(0.25f);
    EXPECT_EQ(blink->color(), Color(1, 1, 1, 0.25f));

    Build("BadRect", R"({"name": "BadRect", "components": [{"type": "Rectangle", "fields": {"color": "red"}}]})");
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "'color'"));
}

} // namespace
