// The match scene on a shipped level, drawn for real: the board, both teams and
// the balls show in their own colours, and nothing falls back to magenta.
#include <algorithm>

#include "app/MatchLauncher.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/PostProcessLayer.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "kestrel/core/Service.h"
#include "tests/render/RenderFixture.h"

namespace vtest {
namespace {

class MatchSceneCapture : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        virel::Pathfinding::Data.Reset();
        virel::MatchManager::UseTestPlayersForNextMatch = false;
    }
    void TearDown() override {
        _launcher.reset();
        RenderTest::TearDown();
        virel::Pathfinding::Data.Reset();
        virel::AbilityEvents::ClearAllListeners();
    }

    // Loads the level and the match over it and runs until the player's first turn.
    bool StartOn(const std::string& level) {
        _launcher = std::make_unique<app::MatchLauncher>();
        app::MatchLauncher::LoadMatch(level);
        for (int frame = 0; frame < 120; ++frame) {
            Frames(1);
            auto* match = kestrel::Service<virel::MatchManager>::IsValid() ? kestrel::Service<virel::MatchManager>::Instance() : nullptr;
            auto* teams = kestrel::Service<virel::TeamManager>::IsValid() ? kestrel::Service<virel::TeamManager>::Instance() : nullptr;
            if (match != nullptr && teams != nullptr && match->CurrentState() == virel::MatchManager::State::Match &&
                !teams->GetTeamList(virel::Team::Team1).empty() && !teams->GetTeamList(virel::Team::Team2).empty()) {
                // These captures measure the scene's colours; the HUD would cover most of so small a window.
                Frames(2);
                if (kestrel::Service<virel::CanvasManager>::IsValid()) {
                    kestrel::Service<virel::CanvasManager>::Instance()->gameObject()->SetActive(false);
                }
                return true;
            }
        }
        return false;
    }

    // A surface facing straight up under the scene's lights, as the lit shader shades it.
    static engine::Color LitFromAbove(const std::string& materialName) {
        const engine::Color albedo = engine::Material::Find(materialName)->color();
        engine::Color light = engine::Light::ambientColor();
        for (engine::Light* sun : engine::Light::ActiveDirectional()) {
            const float facing = std::max(glm::dot(glm::vec3(0, 1, 0), -sun->transform()->forward()), 0.0f);
            const engine::Color radiance = sun->radiance();
            light.r += radiance.r * facing;
            light.g += radiance.g * facing;
            light.b += radiance.b * facing;
        }
        return {std::min(albedo.r * light.r, 1.0f), std::min(albedo.g * light.g, 1.0f), std::min(albedo.b * light.b, 1.0f), 1.0f};
    }

    // What the scene's colour grading makes of a colour (its camera grades through a baked strip).
    static engine::Color Graded(const engine::Color& c) {
        const auto* layer = engine::Camera::main()->gameObject()->GetComponent<engine::PostProcessLayer>();
        if (layer == nullptr) {
            return c;
        }
        const glm::vec3 g = layer->Grade(glm::vec3(c.r, c.g, c.b));
        return {g.r, g.g, g.b, c.a};
    }

    static glm::vec3 Tile(int x, int y) { return {static_cast<float>(x), 0.0f, static_cast<float>(y)}; }

    std::unique_ptr<app::MatchLauncher> _launcher;
};

TEST_F(MatchSceneCapture, OpenFieldShowsBoardTeamsAndBallsInTheirColours) {
    ASSERT_TRUE(StartOn("OpenField"));
    const engine::Image image = Draw(2);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->orthographic());

    // Background in a corner, clear of the board; the grading's look-up strip blends within 3 %.
    const float graded = 0.03f;
    EXPECT_TRUE(SameColor(At(image, glm::vec3(2, kHeight - 3, 0)), Graded(camera->backgroundColor()), graded));

    // Two free tiles of the checker, one of each colour; (x + y) even is the dark one.
    EXPECT_TRUE(SameColor(At(image, camera, Tile(0, 3)), Graded(LitFromAbove("TileLight")), graded));
    EXPECT_TRUE(SameColor(At(image, camera, Tile(7, 3)), Graded(LitFromAbove("TileDark")), graded));
    // Every corner tile is in the frame.
    for (const glm::vec3& corner : {Tile(0, 0), Tile(7, 0), Tile(0, 7), Tile(7, 7)}) {
        const glm::vec3 screen = camera->WorldToScreenPoint(corner);
        EXPECT_TRUE(screen.x > 0 && screen.x < kWidth && screen.y > 0 && screen.y < kHeight && screen.z > 0)
            << corner.x << "," << corner.z;
    }

    // Each team's pawns in their team colour: warm for the player, cool for the computer.
    auto* teams = kestrel::Service<virel::TeamManager>::Instance();
    for (virel::PawnHandler* pawn : teams->GetTeamList(virel::Team::Team1)) {
        const engine::Color body = At(image, camera, pawn->transform()->position() + glm::vec3(0, 0.45f, 0));
        EXPECT_GT(body.r, body.b + 0.3f) << "player pawn body " << body.r << "," << body.g << "," << body.b;
    }
    for (virel::PawnHandler* pawn : teams->GetTeamList(virel::Team::Team2)) {
        const engine::Color body = At(image, camera, pawn->transform()->position() + glm::vec3(0, 0.45f, 0));
        EXPECT_GT(body.b, body.r + 0.3f) << "computer pawn body " << body.r << "," << body.g << "," << body.b;
    }

    // The resting balls of the level: small bright yellow spheres.
    auto* level = engine::FindObjectOfType<virel::LevelData>();
    ASSERT_NE(level, nullptr);
    ASSERT_FALSE(level->BallTiles.empty());
    for (const virel::TilePos& tile : level->BallTiles) {
        const engine::Color ball = At(image, camera, Tile(tile.x, tile.y) + glm::vec3(0, 0.13f, 0));
        EXPECT_TRUE(ball.r > 0.85f && ball.g > 0.65f && ball.b < 0.4f) << ball.r << "," << ball.g << "," << ball.b;
    }

    // No mesh or material fell back to magenta.
    int magenta = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const engine::Color c = image.GetPixel(x, y);
            magenta += (c.r > 0.9f && c.b > 0.9f && c.g < 0.1f) ? 1 : 0;
        }
    }
    EXPECT_EQ(magenta, 0);
    EXPECT_TRUE(_log.errors().empty()) << _log.errors().front();
}

} // namespace
} // namespace vtest
