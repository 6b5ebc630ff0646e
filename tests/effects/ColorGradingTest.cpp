// Colour grading by a baked look-up strip, drawn for real on the offscreen
// driver: the bake matches the grading's reference, and each means of grading
// turns a table of colours on screen into what the reference says.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/PostProcessLayer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "game/PostProcessing/FullscreenLUT.h"
#include "game/PostProcessing/PostProcessLUT.h"
#include "game/PostProcessing/PostProcessLUTEnabler.h"
#include "tests/render/RenderFixture.h"

namespace {

using engine::Color;
using engine::PostProcessLayer;
using virel::PostProcessLUT;
using Mode = PostProcessLUT::Mode;

// A deliberately strong grading, so a missing pass cannot pass for a weak one.
PostProcessLayer::Grading Known() {
    PostProcessLayer::Grading g;
    g.colorFilter = {1.0f, 0.9f, 0.8f};
    g.lift = {0.05f, 0.0f, 0.1f};
    g.gamma = {1.2f, 1.0f, 0.8f};
    g.gain = {1.1f, 1.0f, 0.9f};
    g.contrast = 1.2f;
    g.saturation = 0.6f;
    return g;
}

const std::vector<glm::vec3> kTable = {
    {0.2f, 0.4f, 0.6f}, {0.9f, 0.1f, 0.1f}, {0.1f, 0.8f, 0.3f}, {0.5f, 0.5f, 0.5f},
    {0.05f, 0.05f, 0.1f}, {0.7f, 0.6f, 0.2f}, {1.0f, 1.0f, 1.0f}, {0.33f, 0.0f, 0.9f},
};

Color ToColor(const glm::vec3& c) { return Color(c.r, c.g, c.b, 1.0f); }

class ColorGrading : public vtest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        camera = MakeCamera({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}, Color(0.0f, 0.0f, 0.0f, 1.0f));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(2.0f);
        layer = camera->gameObject()->AddComponent<PostProcessLayer>();
        layer->SetGrading(Known());
        camera->gameObject()->AddComponent<virel::FullscreenLUT>();
        for (std::size_t i = 0; i < kTable.size(); ++i) {
            const glm::vec3 at(-2.1f + 1.2f * static_cast<float>(i % 4), i < 4 ? 0.7f : -0.7f, 0.0f);
            Box("Patch", at, {1.0f, 1.0f, 1.0f}, Unlit(ToColor(kTable[i])), "Quad");
            centres.push_back(at);
        }
    }
    void TearDown() override {
        PostProcessLUT::SetMode(Mode::BuiltIn);
        RenderTest::TearDown();
    }

    engine::Camera* camera = nullptr;
    PostProcessLayer* layer = nullptr;
    std::vector<glm::vec3> centres;
};

TEST_F(ColorGrading, TheBakedStripHoldsTheGradingOfEveryLatticeColour) {
    auto lut = engine::RenderTexture::Create(1024, 32, 0);
    lut->SetName("TestLUT");
    PostProcessLUT::GenerateLUT(lut, engine::Material::Find("NeutralLUT"));
    EXPECT_EQ(engine::Shader::GetGlobalTexture("_LUT"), "TestLUT");
    const engine::Image strip = lut->ReadPixels();
    ASSERT_EQ(strip.width, 1024);
    ASSERT_EQ(strip.height, 32);
    for (int b : {0, 7, 31}) {
        for (int g : {0, 16, 31}) {
            for (int r : {0, 9, 31}) {
                const glm::vec3 lattice(r / 31.0f, g / 31.0f, b / 31.0f);
                // Row 0 of a read-back is the top: green 31.
                const Color texel = strip.GetPixel(b * 32 + r, 31 - g);
                EXPECT_TRUE(vtest::SameColor(texel, ToColor(PostProcessLayer::Grade(Known(), lattice))))
                    << "r " << r << " g " << g << " b " << b;
            }
        }
    }
    for (const glm::vec3& c : kTable) {
        EXPECT_TRUE(vtest::SameColor(ToColor(PostProcessLayer::LookUp(strip, c)),
                                     ToColor(PostProcessLayer::Grade(Known(), c)), 0.03f))
            << c.r << " " << c.g << " " << c.b;
    }
}

TEST_F(ColorGrading, EachMeansGradesTheScreenLikeTheReferenceAndNoneLeavesItAlone) {
    engine::GameObject* enabler = engine::GameObject::Create("PostProcessLUT");
    enabler->AddComponent<virel::PostProcessLUTEnabler>();  // bakes, then Fullscreen
    struct Case {
        Mode mode;
        bool graded;
        float tolerance;  // the strip's 32 steps blend between lattice colours
    };
    for (const Case& c : {Case{Mode::Fullscreen, true, 0.03f}, Case{Mode::BuiltIn, true, 2.5f / 255.0f},
                          Case{Mode::InlineShader, true, 0.03f}, Case{Mode::None, false, 2.5f / 255.0f}}) {
        SCOPED_TRACE(virel::ToString(c.mode));
        if (c.mode != Mode::Fullscreen) {
            PostProcessLUT::SetMode(c.mode);
        }
        const engine::Image image = Draw(2);
        EXPECT_EQ(PostProcessLUT::CurrentMode(), c.mode);
        EXPECT_EQ(layer->enabled(), c.mode == Mode::BuiltIn);
        EXPECT_EQ(engine::Shader::GetGlobalInt("_Inline_LUT_Enabled"), c.mode == Mode::InlineShader ? 1 : 0);
        for (std::size_t i = 0; i < kTable.size(); ++i) {
            const glm::vec3 expected = c.graded ? PostProcessLayer::Grade(Known(), kTable[i]) : kTable[i];
            EXPECT_TRUE(vtest::SameColor(At(image, camera, centres[i]), ToColor(expected), c.tolerance)) << "patch " << i;
        }
    }
}

TEST_F(ColorGrading, LeavingTheEnablersSceneSwitchesGradingOff) {
    engine::GameObject* enabler = engine::GameObject::Create("PostProcessLUT");
    enabler->AddComponent<virel::PostProcessLUTEnabler>();
    Draw(1);
    PostProcessLUT::SetMode(Mode::InlineShader);
    engine::Object::Destroy(enabler);
    const engine::Image image = Draw(2);
    EXPECT_EQ(PostProcessLUT::CurrentMode(), Mode::None);
    EXPECT_EQ(engine::Shader::GetGlobalInt("_Inline_LUT_Enabled"), 0);
    EXPECT_FALSE(layer->enabled());
    EXPECT_FALSE(camera->gameObject()->GetComponent<virel::FullscreenLUT>()->enabled());
    EXPECT_TRUE(vtest::SameColor(At(image, camera, centres[0]), ToColor(kTable[0])));
}

TEST_F(ColorGrading, ACameraWithoutALayerKeepsThePreviousStripAndStillTakesTheMode) {
    engine::Shader::SetGlobalTexture("_LUT", "EarlierLUT");
    engine::Object::DestroyImmediate(layer);
    engine::GameObject* enabler = engine::GameObject::Create("PostProcessLUT");
    enabler->AddComponent<virel::PostProcessLUTEnabler>();
    Frames(1);
    EXPECT_EQ(engine::Shader::GetGlobalTexture("_LUT"), "EarlierLUT");
    EXPECT_EQ(PostProcessLUT::CurrentMode(), Mode::Fullscreen);
    EXPECT_TRUE(camera->gameObject()->GetComponent<virel::FullscreenLUT>()->enabled());
}

} // namespace
