// Drawing for real on the offscreen video driver: each test builds a small
// scene, draws a frame and reads pixels back.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"
#include "engine/core/Templates.h"
#include "engine/io/FileUtil.h"
#include "engine/render/DecalProjector.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Rectangle.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/Image.h"

namespace {

using engine::Color;
using engine::GameObject;
using vtest::SameColor;

// The scene colours lie much further apart than the comparison tolerance, so a sample from the
// wrong object cannot pass. Magenta is kept for what the renderer shows in place of something
// missing.
const Color kBackground{0.1f, 0.2f, 0.4f, 1.0f};
const Color kRed{0.9f, 0.1f, 0.1f, 1.0f};
const Color kBlue{0.1f, 0.2f, 0.9f, 1.0f};
const Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};
const Color kMagenta{1.0f, 0.0f, 1.0f, 1.0f};

class Drawing : public vtest::RenderTest {
protected:
    // A grey 6 by 6 board, a red box on the left and a blue one on the right, seen from above and in front.
    engine::Camera* FixedScene(const std::string& shader = "Unlit") {
        // The plane mesh is 10 units wide, so a scale of 0.6 gives the 6-unit board. The boxes are
        // centred at y 0.5, which stands them on it with their tops at y 1.
        Box("Board", {0, 0, 0}, {0.6f, 1, 0.6f}, Unlit(kGrey, shader), "Plane");
        Box("Red", {-1.5f, 0.5f, 0}, {1, 1, 1}, Unlit(kRed, shader));
        Box("Blue", {1.5f, 0.5f, 0}, {1, 1, 1}, Unlit(kBlue, shader));
        return MakeCamera({0, 6, -6}, {0, 0, 0}, kBackground);
    }

    // Looking along +z at the x-y plane, 4 units high.
    engine::Camera* FrontCamera(const Color& background) {
        // The orthographic size is half the height. At 160 by 120 the view therefore reaches y
        // from -2 to 2 and x from about -2.67 to 2.67, and depth does not shift where a point
        // lands.
        engine::Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0}, background);
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(2.0f);
        return camera;
    }
};

TEST_F(Drawing, AFixedSceneHasItsColoursWhereTheCameraMapsThem) {
    engine::Camera* camera = FixedScene();
    const engine::Image image = Draw();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    EXPECT_TRUE(SameColor(At(image, camera, {-1.5f, 1.0f, 0.0f}), kRed)) << "top of the red box";
    EXPECT_TRUE(SameColor(At(image, camera, {1.5f, 1.0f, 0.0f}), kBlue)) << "top of the blue box";
    EXPECT_TRUE(SameColor(At(image, camera, {0.0f, 0.0f, -2.0f}), kGrey)) << "the board in front";
    // This reads image coordinates, counted from the top-left, unlike the samples taken through
    // the camera.
    EXPECT_TRUE(SameColor(image.GetPixel(2, 2), kBackground)) << "the sky above the far edge";
    // The sight line from (0, 6, -6) to this board point crosses y 1 at about (1.25, 1, -0.25),
    // which is on the blue box's top, so the depth test has to hide the board.
    EXPECT_TRUE(SameColor(At(image, camera, {1.5f, 0.0f, 0.9f}), kBlue)) << "the blue box hides the board behind it";
    EXPECT_TRUE(_log.errors().empty());
}

TEST_F(Drawing, LitSurfacesTakeTheDirectionalLightAndTheAmbient) {
    engine::Camera* camera = FixedScene("Standard");
    engine::Light::SetAmbientColor(Color(0.2f, 0.2f, 0.2f));
    GameObject* sun = GameObject::Create("Sun");
    // The forward direction is the way the light travels, so an upward normal faces it fully and a
    // vertical side not at all.
    sun->transform()->SetForward({0, -1, 0});
    auto* light = sun->AddComponent<engine::Light>();
    light->SetColor(Color(1.0f, 0.8f, 0.6f));
    light->SetIntensity(0.75f);
    const engine::Image image = Draw();
    // Expected shade: the surface colour times the sum of ambient and intensity * light colour *
    // facing, per channel and with no gamma step. A red top gives (0.9 * 0.95, 0.1 * 0.8, 0.1 *
    // 0.65) = (0.855, 0.08, 0.065), and a red front side (0.18, 0.02, 0.02).
    auto lit = [](const Color& c, float facing) {
        const float r = 0.2f + 0.75f * 1.0f * facing;
        const float g = 0.2f + 0.75f * 0.8f * facing;
        const float b = 0.2f + 0.75f * 0.6f * facing;
        return Color(c.r * r, c.g * g, c.b * b);
    };
    EXPECT_TRUE(SameColor(At(image, camera, {-1.5f, 1.0f, 0.0f}), lit(kRed, 1.0f))) << "top faces the light";
    // The middle of the side towards the camera, whose normal is at right angles to the light.
    EXPECT_TRUE(SameColor(At(image, camera, {-1.5f, 0.5f, -0.5f}), lit(kRed, 0.0f))) << "the front side only the ambient";
    EXPECT_TRUE(SameColor(At(image, camera, {0.0f, 0.0f, -2.0f}), lit(kGrey, 1.0f)));
}

TEST_F(Drawing, CapturesAreByteIdenticalRunToRun) {
    FixedScene();
    // The first file is taken after two frames and the second after five, so anything that drifts
    // with the frame count or with time would make them differ.
    Frames(2);
    ASSERT_TRUE(engine::ScreenCapture::CaptureToPng((_folder / "a.png").string()));
    Frames(3);
    ASSERT_TRUE(engine::ScreenCapture::CaptureToPng((_folder / "b.png").string()));
    // A fresh engine, window and context.
    _engine.reset();
    // The engine is already gone at this point, the same order as in TearDown: engine first, then
    // window.
    engine::Window::Close();
    _engine = std::make_unique<engine::Engine>();
    // The steps of SetUp are repeated by hand: the window must exist before the renderer system is
    // created. TearDown later closes this second window.
    ASSERT_TRUE(engine::Window::Open("Virel test", kWidth, kHeight));
    eng().CreateSystem<engine::RenderSystem>();
    FixedScene();
    Frames(1);
    ASSERT_TRUE(engine::ScreenCapture::CaptureToPng((_folder / "c.png").string()));

    const auto a = engine::FileUtil::ReadFile(_folder / "a.png");
    const auto b = engine::FileUtil::ReadFile(_folder / "b.png");
    const auto c = engine::FileUtil::ReadFile(_folder / "c.png");
    ASSERT_TRUE(a && b && c);
    // Guards the comparisons below, which two empty files would also satisfy.
    EXPECT_GT(a->size(), 100u);
    // The first pair compares frames within one context; the second compares across a rebuilt
    // engine and context.
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(*a, *c);
    const auto decoded = engine::DecodeImage(*a);
    ASSERT_TRUE(decoded);
    // The screen now holds the rebuilt scene while the decoded bytes come from the first run, so
    // this also ties the two runs together at pixel level.
    EXPECT_EQ(decoded->rgba, engine::ScreenCapture::CaptureToImage().rgba) << "the file holds the frame";
}

// The extent of the pixels of one colour: width and height in pixels.
glm::ivec2 Extent(const engine::Image& image, const Color& color) {
    // The limits start inside out, so the first matching pixel sets all four. If nothing matches,
    // maxX stays -1 and the result is (0, 0).
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (vtest::Near(image.GetPixel(x, y), color)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    // Both ends are inclusive, hence the + 1: columns 65 to 94 are 30 pixels wide.
    return maxX < 0 ? glm::ivec2(0) : glm::ivec2(maxX - minX + 1, maxY - minY + 1);
}

TEST_F(Drawing, AResizedWindowKeepsTheAspectOfWhatItShows) {
    engine::Camera* camera = FrontCamera(kBackground);
    Box("Square", {0, 0, 0}, {1, 1, 1}, Unlit(kRed));
    struct Size {
        int width, height;
    };
    // Wide, tall and uneven shapes. In the narrowest, 90 by 200, the view is 4 * 0.45 = 1.8 units
    // wide, so the unit square still fits.
    for (const Size size : {Size{160, 120}, Size{320, 120}, Size{160, 240}, Size{90, 200}}) {
        engine::Window::SetSize(size.width, size.height);
        // The camera is not told about the new size; it has to pick it up from the window when the
        // frame is drawn.
        const engine::Image image = Draw();
        ASSERT_EQ(image.width, size.width);
        ASSERT_EQ(image.height, size.height);
        EXPECT_FLOAT_EQ(camera->aspect(), static_cast<float>(size.width) / size.height);
        // The view stays 4 units high, so a unit square is a quarter of the height, and square.
        const glm::ivec2 extent = Extent(image, kRed);
        // At 160 by 240 this is 60 pixels. One pixel of slack below covers edges that fall between
        // pixel centres.
        const float expected = size.height / 4.0f;
        EXPECT_NEAR(extent.x, expected, 1.0f) << size.width << "x" << size.height;
        EXPECT_NEAR(extent.y, expected, 1.0f) << size.width << "x" << size.height;
        EXPECT_TRUE(SameColor(At(image, camera, {0, 0, 0}), kRed));
    }
}

TEST_F(Drawing, MissingMeshesAndMaterialsShowInMagentaAndAreLoggedOnce) {
    // The data path must point into the temporary folder before any template is instantiated, so
    // that Stone is looked for there.
    engine::Application::SetDataPath((_folder.path() / "data").string());
    _folder.Write("data/materials/Stone.json", R"({"name": "Stone", "shader": "Unlit", "color": [0.3, 0.6, 0.3, 1]})");
    using engine::Json;
    // Four templates for four cases: an unknown mesh with a good material, a good mesh with an
    // unknown material, an empty material list, and one with nothing wrong as the control.
    engine::Templates::Register("NoMesh", Json::parse(R"({"name": "NoMesh", "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "NoSuchMesh", "materials": ["Stone"]}}]})"));
    engine::Templates::Register("NoMaterialFile", Json::parse(R"({"name": "NoMaterialFile", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["NoSuchMaterial"]}}]})"));
    engine::Templates::Register("NoMaterials", Json::parse(R"({"name": "NoMaterials", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Sphere", "materials": []}}]})"));
    engine::Templates::Register("Fine", Json::parse(R"({"name": "Fine", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Stone"]}}]})"));
    const glm::quat none(1, 0, 0, 0);
    engine::Templates::Instantiate("NoMesh", glm::vec3(-1.5f, 1, 0), none);
    engine::Templates::Instantiate("NoMaterialFile", glm::vec3(1.5f, 1, 0), none);
    engine::Templates::Instantiate("NoMaterials", glm::vec3(-1.5f, -1, 0), none);
    engine::Templates::Instantiate("Fine", glm::vec3(1.5f, -1, 0), none);
    engine::Camera* camera = FrontCamera(kBackground);
    camera->SetOrthographicSize(2.5f);

    // Three frames, so a fault reported every frame would give nine errors instead of three.
    const engine::Image image = Draw(3);
    // Stone itself is valid here, so magenta shows that a missing mesh overrides the object's own
    // material.
    EXPECT_TRUE(SameColor(At(image, camera, {-1.5f, 1, 0}), kMagenta));
    EXPECT_TRUE(SameColor(At(image, camera, {1.5f, 1, 0}), kMagenta));
    EXPECT_TRUE(SameColor(At(image, camera, {-1.5f, -1, 0}), kMagenta));
    EXPECT_TRUE(SameColor(At(image, camera, {1.5f, -1, 0}), Color(0.3f, 0.6f, 0.3f))) << "a material with a file draws";

    const auto errors = _log.errors();
    EXPECT_EQ(errors.size(), 3u) << "each fault once, not once a frame";
    EXPECT_TRUE(vtest::AnyContains(errors, "NoSuchMesh"));
    EXPECT_TRUE(vtest::AnyContains(errors, "NoSuchMaterial"));
    EXPECT_TRUE(vtest::AnyContains(errors, "has no material"));
}

TEST_F(Drawing, TransparentItemsBlendBackToFrontOverTheOpaqueScene) {
    engine::Camera* camera = FrontCamera(Color::Black());
    // Gathered nearest first, so drawing in gathering order would layer them wrongly.
    Box("Near", {0, 0, 1}, {2, 2, 1}, Unlit(Color(0, 0, 1, 0.5f), "Unlit/Transparent"), "Quad");
    // The quads are staggered so that different mixes show: near covers x -1 to 1, far -0.5 to 1.5
    // and wall -1.5 to 0.5. At x 0 all three overlap, at 0.75 near and far, at 1.25 far alone and
    // at -1.25 the wall alone.
    Box("Far", {0.5f, 0, 2}, {2, 2, 1}, Unlit(Color(1, 0, 0, 0.5f), "Unlit/Transparent"), "Quad");
    Box("Wall", {-0.5f, 0, 3}, {2, 2, 1}, Unlit(Color(0, 1, 0, 1)), "Quad");
    // Alpha below _Cutoff is cut away; above it, blended as usual.
    auto cut = Unlit(Color(1, 1, 1, 0.3f), "Unlit/Transparent");
    // The cutoff lies between the two alphas: 0.3 is discarded and leaves the black background,
    // while 0.6 passes and blends to 0.6 white over black.
    cut->SetFloat("_Cutoff", 0.5f);
    Box("Cut", {-1, 1.6f, 0}, {0.5f, 0.5f, 1}, cut, "Quad");
    auto kept = Unlit(Color(1, 1, 1, 0.6f), "Unlit/Transparent");
    kept->SetFloat("_Cutoff", 0.5f);
    Box("Kept", {1, 1.6f, 0}, {0.5f, 0.5f, 1}, kept, "Quad");
    const engine::Image image = Draw();
    EXPECT_TRUE(SameColor(At(image, camera, {-1, 1.6f, 0}), Color::Black()));
    EXPECT_TRUE(SameColor(At(image, camera, {1, 1.6f, 0}), Color(0.6f, 0.6f, 0.6f)));
    // Wall, then far red at half, then near blue at half.
    EXPECT_TRUE(SameColor(At(image, camera, {0, 0, 0}), Color(0.25f, 0.25f, 0.5f)));
    // Without the wall behind: black, red, blue.
    EXPECT_TRUE(SameColor(At(image, camera, {0.75f, 0, 0}), Color(0.25f, 0.0f, 0.5f)));
    // Far red alone at half over black. At x 0 the steps are (0, 1, 0), then (0.5, 0.5, 0), then
    // (0.25, 0.25, 0.5); blue before red would end at (0.5, 0.25, 0.25) instead.
    EXPECT_TRUE(SameColor(At(image, camera, {1.25f, 0, 0}), Color(0.5f, 0.0f, 0.0f)));
    EXPECT_TRUE(SameColor(At(image, camera, {-1.25f, 0, 0}), Color(0.0f, 1.0f, 0.0f)));
}

TEST_F(Drawing, BackFacesAreCulledAndNearerOpaqueSurfacesWin) {
    engine::Camera* camera = FrontCamera(kBackground);
    GameObject* away = Box("Away", {-1, 0, 0}, {1, 1, 1}, Unlit(kRed), "Quad");
    // Half a turn about y points the quad's normal along +z, away from the camera.
    away->transform()->SetEulerAngles({0, 180, 0});
    Box("Toward", {1, 0, 0}, {1, 1, 1}, Unlit(kRed), "Quad");
    // The larger blue box is added first and has its front at z 1.5; the grey one's front is at z
    // 0.75, so it must win where they overlap.
    Box("Behind", {0, -1, 2}, {1, 1, 1}, Unlit(kBlue));
    Box("InFront", {0, -1, 1}, {0.5f, 0.5f, 0.5f}, Unlit(kGrey));
    const engine::Image image = Draw();
    EXPECT_TRUE(SameColor(At(image, camera, {-1, 0, 0}), kBackground)) << "a quad turned away is not drawn";
    EXPECT_TRUE(SameColor(At(image, camera, {1, 0, 0}), kRed));
    EXPECT_TRUE(SameColor(At(image, camera, {0, -1, 0}), kGrey));
    // x 0.4 is beyond the grey box's half width of 0.25 but within the blue one's 0.5.
    EXPECT_TRUE(SameColor(At(image, camera, {0.4f, -1, 0}), kBlue));
}

TEST_F(Drawing, CamerasDrawIntoRenderTexturesThatMaterialsShow) {
    auto texture = engine::RenderTexture::Create(32, 32);
    // The material below finds the texture by this name, so the two strings must match.
    texture->SetName("Minimap");
    GameObject* lens = GameObject::Create("Lens");
    // Fifty units to the side keeps the two scenes apart: neither camera's view reaches the
    // other's objects.
    lens->transform()->SetPosition({50, 0, -10});
    auto* mapCamera = lens->AddComponent<engine::Camera>();
    mapCamera->SetOrthographic(true);
    // The square target sees 4 by 4 units at 8 pixels per unit, so the unit box covers about 8
    // pixels around the middle and red fills the rest.
    mapCamera->SetOrthographicSize(2.0f);
    mapCamera->SetBackgroundColor(kRed);
    mapCamera->SetTargetTexture(texture);
    Box("Seen", {50, 0, 0}, {1, 1, 1}, Unlit(kBlue));

    engine::Camera* camera = FrontCamera(kBackground);
    auto screenMaterial = Unlit(Color::White());
    screenMaterial->SetMainTexture("Minimap");
    Box("Screen", {0, 0, 0}, {3, 3, 1}, screenMaterial, "Quad");

    // One frame must do both jobs: fill the texture and then show it on the screen.
    const engine::Image image = Draw();
    const engine::Image inside = texture->ReadPixels();
    ASSERT_EQ(inside.width, 32);
    EXPECT_TRUE(SameColor(inside.GetPixel(16, 16), kBlue));
    EXPECT_TRUE(SameColor(inside.GetPixel(1, 1), kRed));
    EXPECT_TRUE(SameColor(At(image, camera, {0, 0, 0}), kBlue));
    // On the 3-unit quad, x 1.3 is 1.3 / 3 + 0.5 = 0.93 of the way across the texture, in its red
    // border. The next sample, at 1.9, is past the quad's edge at 1.5.
    EXPECT_TRUE(SameColor(At(image, camera, {1.3f, 1.3f, 0}), kRed));
    EXPECT_TRUE(SameColor(At(image, camera, {1.9f, 1.9f, 0}), kBackground));
}

TEST_F(Drawing, ARenderTextureNoCameraDrewReadsAsTransparentBlackAndSpoilsNothing) {
    auto texture = engine::RenderTexture::Create(8, 8);
    texture->SetName("Unused");
    engine::Camera* camera = FrontCamera(kBackground);
    auto shows = Unlit(Color::White());
    shows->SetMainTexture("Unused");
    // Nearest, so drawn first, while the screen target is bound; the box after it must still land on the screen.
    Box("Shows", {0, 0, 0}, {1, 1, 1}, Unlit(Color::White()), "Quad")
        ->GetComponent<engine::MeshRenderer>()
        ->SetSharedMaterial(shows);
    // Further away than the quad and beside it, so it is drawn later without being hidden.
    Box("After", {1.5f, 0, 1}, {1, 1, 1}, Unlit(kRed));
    const engine::Image image = Draw();
    EXPECT_TRUE(SameColor(At(image, camera, {0, 0, 0}), Color::Black()));
    EXPECT_TRUE(SameColor(At(image, camera, {1.5f, 0, 0}), kRed));
    // Being shown by a material was enough to create the texture, though no camera targets it.
    EXPECT_TRUE(texture->IsCreated());
    // The texture itself holds zero alpha, whereas the opaque quad showing it gives plain black on
    // the screen.
    EXPECT_TRUE(SameColor(texture->ReadPixels().GetPixel(3, 3), Color::Clear()));
}

TEST_F(Drawing, GlobalShaderValuesReachMaterialsThatDoNotSetThemSelves) {
    engine::Camera* camera = FrontCamera(Color::Black());
    // The base colour is black, so whatever shows on either box comes from emission.
    Box("Plain", {-1, 0, 0}, {1, 1, 1}, Unlit(Color::Black()));
    auto own = Unlit(Color::Black());
    own->SetEmissionColor(Color(0.5f, 0, 0));
    Box("Own", {1, 0, 0}, {1, 1, 1}, own);
    // Set after both materials were made, so the value has to be looked up when drawing, not
    // copied when a material is created.
    engine::Shader::SetGlobalColor("_EmissionColor", Color(0, 0.5f, 0));
    const engine::Image image = Draw();
    EXPECT_TRUE(SameColor(At(image, camera, {-1, 0, 0}), Color(0, 0.5f, 0)));
    EXPECT_TRUE(SameColor(At(image, camera, {1, 0, 0}), Color(0.5f, 0, 0))) << "the material's own value wins";
}

TEST_F(Drawing, TheWindGlobalsSwayMaterialsThatAskForIt) {
    engine::Camera* camera = FrontCamera(kBackground);
    auto grass = Unlit(kGrey);
    // Sway is set per material; the wind globals set further down move this box through it.
    grass->SetFloat("_Sway", 1.0f);
    Box("Blade", {0, 0, 0}, {0.2f, 3, 0.2f}, grass);
    // Drawn before this test sets any wind, to prove that the sample point near the top is covered
    // while the blade is upright.
    const engine::Image still = Draw();
    EXPECT_TRUE(SameColor(At(still, camera, {0, 1.4f, 0}), kGrey));

    // Top vertices move by strength * sway * 0.5 (their local height) * sin(phase); phase is near a quarter turn.
    engine::Shader::SetGlobalVector("_WindDirection", {1, 0, 0, 0});
    // At the top this gives a shift of about 2 * 1 * 0.5 = 1 unit, far more than the blade's half
    // width of 0.1, so the old position is cleared.
    engine::Shader::SetGlobalFloat("_WindStrength", 2.0f);
    engine::Shader::SetGlobalFloat("_VirelTime", 3.14159265f / 4.0f);
    const engine::Image windy = Draw();
    EXPECT_TRUE(SameColor(At(windy, camera, {0, 1.4f, 0}), kBackground)) << "the top has moved away";
    // Taking the lean as straight from base to top, the blade's centre at y 1.45 is about 0.98 to
    // the right, so x 0.95 falls inside it.
    EXPECT_TRUE(SameColor(At(windy, camera, {0.95f, 1.45f, 0}), kGrey)) << "to the wind's side";
    // Slightly above the fixed bottom the shift is about 0.03, still within the half width.
    EXPECT_TRUE(SameColor(At(windy, camera, {0, -1.4f, 0}), kGrey)) << "the base stays";
}

TEST_F(Drawing, LinesTrailsSpritesAndRectanglesDrawWithTheirColours) {
    engine::Camera* camera = FrontCamera(Color::Black());
    // A view 6 units high, 20 pixels per unit, reaching x from -4 to 4, leaves room for four
    // shapes that do not overlap.
    camera->SetOrthographicSize(3.0f);
    GameObject* lineObject = GameObject::Create("Line");
    auto* line = lineObject->AddComponent<engine::LineRenderer>();
    line->SetPositions({{-3, 2, 0}, {3, 2, 0}});
    line->SetStartWidth(0.5f);
    line->SetEndWidth(0.5f);
    line->SetStartColor(Color(1, 1, 0));
    line->SetEndColor(Color(0, 1, 1));

    GameObject* rectangleObject = GameObject::Create("Rectangle");
    rectangleObject->transform()->SetPosition({-1.5f, -1, 0});
    auto* rectangle = rectangleObject->AddComponent<engine::Rectangle>();
    rectangle->SetWidth(2.0f);
    rectangle->SetHeight(2.0f);
    // The rectangle spans x -2.5 to -0.5 and y -2 to 0, so its lower right corner arc is centred
    // at (-1.3, -1.2).
    rectangle->SetCornerRadius(0.8f);
    rectangle->SetColor(Color(1, 0.5f, 0, 0.5f));

    GameObject* spriteObject = GameObject::Create("Sprite");
    spriteObject->transform()->SetPosition({1.5f, -1, 0});
    spriteObject->AddComponent<engine::SpriteRenderer>()->SetColor(kBlue);

    GameObject* trailObject = GameObject::Create("Trail");
    auto* trail = trailObject->AddComponent<engine::TrailRenderer>();
    // With emission off, the trail is made of the two points added below and not of the object's
    // own position.
    trail->SetEmitting(false);
    // A long lifetime keeps those points from expiring before the frame is drawn.
    trail->SetTime(100.0f);
    trail->AddPosition({-3, 0.5f, 0});
    trail->AddPosition({3, 0.5f, 0});
    trail->SetStartWidth(0.4f);
    trail->SetEndWidth(0.4f);
    trail->SetStartColor(kRed);
    trail->SetEndColor(kRed);

    const engine::Image image = Draw();
    // A sample 0.1 units into a 6-unit line has already blended by 1 / 60, about 0.017, which is
    // more than the default tolerance; hence the wider one.
    EXPECT_TRUE(SameColor(At(image, camera, {-2.9f, 2, 0}), Color(1, 1, 0), 0.03f)) << "the line starts yellow";
    // Halfway, yellow (1, 1, 0) and cyan (0, 1, 1) average to (0.5, 1, 0.5).
    EXPECT_TRUE(SameColor(At(image, camera, {0, 2, 0}), Color(0.5f, 1, 0.5f), 0.03f)) << "and blends to cyan";
    // A width of 0.5 reaches 0.25 to each side, so the line ends at y 2.25.
    EXPECT_TRUE(SameColor(At(image, camera, {0, 2.4f, 0}), Color::Black())) << "half a unit wide";
    EXPECT_TRUE(SameColor(At(image, camera, {0, 0.5f, 0}), kRed)) << "the trail";
    EXPECT_TRUE(SameColor(At(image, camera, {-1.5f, -1, 0}), Color(0.5f, 0.25f, 0))) << "half-transparent orange";
    // The sample is 0.7 right of and 0.7 below the arc's centre, a distance of about 0.99, outside
    // the radius of 0.8.
    EXPECT_TRUE(SameColor(At(image, camera, {-0.6f, -1.9f, 0}), Color::Black())) << "a rounded corner is cut";
    EXPECT_TRUE(SameColor(At(image, camera, {-0.6f, -1, 0}), Color(0.5f, 0.25f, 0))) << "the side is not";
    EXPECT_TRUE(SameColor(At(image, camera, {1.5f, -1, 0}), kBlue)) << "a sprite without a picture is its colour";
    EXPECT_TRUE(_log.errors().empty()) << "lines and shapes without a material draw plainly";
}

TEST_F(Drawing, TexturesComeFromPngFilesAndMissingOnesShowTheFallback) {
    engine::Application::SetDataPath((_folder.path() / "data").string());
    // Quadrants of two by two texels, so filtering near a quadrant's middle mixes nothing in.
    const Color kGreen(0.1f, 0.8f, 0.2f);
    engine::Image picture;
    picture.width = 4;
    picture.height = 4;
    // Width times height times four channels, 64 bytes, must be in place before SetPixel writes
    // into it.
    picture.rgba.assign(4 * 4 * 4, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Row 0 is the top, so the picture reads red and blue above, grey and green below.
            picture.SetPixel(x, y, y < 2 ? (x < 2 ? kRed : kBlue) : (x < 2 ? kGrey : kGreen));
        }
    }
    _folder.Write("data/textures/quadrants.png", engine::EncodePng(picture));

    engine::Camera* camera = FrontCamera(Color::Black());
    auto textured = Unlit(Color::White());
    // Textures are named without folder or extension; this finds data/textures/quadrants.png under
    // the data path set above.
    textured->SetMainTexture("quadrants");
    Box("Textured", {0, 1, 0}, {2, 1, 1}, textured, "Quad");
    GameObject* flipped = GameObject::Create("Flipped");
    flipped->transform()->SetPosition({0, -0.5f, 0});
    flipped->transform()->SetLocalScale({2, 1, 1});
    auto* sprite = flipped->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite("quadrants");
    sprite->SetFlipX(true);
    auto scrolled = Unlit(Color::White());
    scrolled->SetMainTexture("quadrants");
    // Half the picture's width, exactly one quadrant, so the columns appear swapped.
    scrolled->SetMainTextureOffset({0.5f, 0.0f});
    Box("Scrolled", {1.5f, -1.5f, 0}, {1, 1, 1}, scrolled, "Quad");
    auto lost = Unlit(Color::White());
    lost->SetMainTexture("lost");
    Box("Lost", {-2, -1.6f, 0}, {0.8f, 0.5f, 1}, lost, "Quad");

    // Two frames, so that a missing texture logged on every frame would break the count of one
    // below.
    const engine::Image image = Draw(2);
    // The quad spans x -1 to 1 and y 0.5 to 1.5; the four samples sit in the middles of its
    // quadrants.
    EXPECT_TRUE(SameColor(At(image, camera, {-0.5f, 1.25f, 0}), kRed)) << "the picture's top-left on the quad's";
    EXPECT_TRUE(SameColor(At(image, camera, {0.5f, 1.25f, 0}), kBlue));
    EXPECT_TRUE(SameColor(At(image, camera, {-0.5f, 0.75f, 0}), kGrey));
    EXPECT_TRUE(SameColor(At(image, camera, {0.5f, 0.75f, 0}), kGreen));
    // The upper left of the sprite, where the picture has red; mirroring brings blue there.
    EXPECT_TRUE(SameColor(At(image, camera, {-0.5f, -0.25f, 0}), kBlue)) << "mirrored";
    // A quarter of the way across plus the 0.5 offset reads the picture at 0.75, the blue column.
    EXPECT_TRUE(SameColor(At(image, camera, {1.25f, -1.25f, 0}), kBlue)) << "scrolled by half";
    // Three quarters plus 0.5 is 1.25, which repeats to 0.25, the left column; the lower half
    // makes it grey.
    EXPECT_TRUE(SameColor(At(image, camera, {1.75f, -1.75f, 0}), kGrey)) << "and wrapped round";
    EXPECT_TRUE(SameColor(At(image, camera, {-2, -1.6f, 0}), kMagenta));
    EXPECT_EQ(_log.errors().size(), 1u);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "lost"));
}

TEST_F(Drawing, DecalsColourTheSurfacesInsideTheirBox) {
    // The tiny z offset keeps the view from being exactly vertical, where a look-at direction
    // parallel to the up axis leaves the roll undefined.
    engine::Camera* camera = MakeCamera({0, 10, 0.001f}, {0, 0, 0}, kBackground);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(3.0f);
    Box("Board", {0, 0, 0}, {0.6f, 1, 0.6f}, Unlit(kGrey), "Plane");
    GameObject* projector = GameObject::Create("Projector");
    projector->transform()->SetPosition({1, 2, 0});
    projector->transform()->SetForward({0, -1, 0});
    auto* decal = projector->AddComponent<engine::DecalProjector>();
    decal->SetMaterial(Unlit(kRed));
    // Pointing down from (1, 2, 0), the box covers x 0 to 2 and z -1 to 1 of the board.
    decal->SetSize({2, 2, 4});
    decal->SetFadeFactor(0.5f);

    const engine::Image image = Draw();
    // A fade of 0.5 mixes decal and board evenly: (0.9 + 0.5) / 2 = 0.7 for red and (0.1 + 0.5) /
    // 2 = 0.3 for the others.
    const Color half(0.5f * (kRed.r + kGrey.r), 0.5f * (kRed.g + kGrey.g), 0.5f * (kRed.b + kGrey.b));
    EXPECT_TRUE(SameColor(At(image, camera, {1, 0, 0}), half)) << "faded to half over the board";
    // Near a corner of the footprint, to show that it is filled out to its edges.
    EXPECT_TRUE(SameColor(At(image, camera, {1.8f, 0, 0.8f}), half));
    EXPECT_TRUE(SameColor(At(image, camera, {-1, 0, 0}), kGrey)) << "outside the box";
    // Outside along z, 1.3 against a half size of 1, as the previous sample was along x.
    EXPECT_TRUE(SameColor(At(image, camera, {1, 0, 1.3f}), kGrey));
}

TEST_F(Drawing, ViewportsAndDepthOrderLayerCameras) {
    engine::Camera* back = FrontCamera(kBackground);
    Box("Red", {0, 0, 0}, {1, 1, 1}, Unlit(kRed));
    GameObject* insetObject = GameObject::Create("Inset");
    insetObject->transform()->SetPosition({0, 0, -3});
    auto* inset = insetObject->AddComponent<engine::Camera>();
    // Viewport fractions from the bottom-left: the inset takes the top-right 40 by 30 pixels of
    // the 160 by 120 screen.
    inset->SetRect({0.75f, 0.75f, 0.25f, 0.25f});
    inset->SetBackgroundColor(kGrey);
    // The higher depth makes this camera draw after the other one, which would otherwise paint
    // over the inset.
    inset->SetDepth(1.0f);
    const engine::Image image = Draw();
    EXPECT_TRUE(SameColor(image.GetPixel(kWidth - 2, 1), kGrey)) << "the inset is drawn over the top-right corner";
    // The opposite corner still has the first camera's background, so the inset's clear stayed
    // within its own viewport.
    EXPECT_TRUE(SameColor(image.GetPixel(1, 1), kBackground));
    EXPECT_TRUE(SameColor(At(image, back, {0, 0, 0}), kRed));
    // The inset's middle maps to screen (140, 105), which is image row 119 - 105 = 14. The box
    // lies straight ahead of this camera, so it covers that point.
    EXPECT_TRUE(SameColor(At(image, inset->ViewportToScreenPoint({0.5f, 0.5f, 0})), kRed)) << "it sees the box too";
}

} // namespace
