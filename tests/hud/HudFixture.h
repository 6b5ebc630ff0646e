#pragma once
// A real match on a shipped level with the interface loaded and a touch screen, driven by
// simulated touches on the rendered screen: what a person's finger does, frame by frame.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/io/Application.h"
#include "engine/io/Json.h"
#include "engine/input/InputSimulator.h"
#include "engine/input/Mouse.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Controllers/TouchInputController.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/TileHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/HelperClasses/MatchSeed.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/Utils/UIButton.h"
#include "tests/support/MatchHarness.h"

namespace vtest {

class HudMatch : public MatchHarness {
    friend class PointerPlayer;

protected:
    // Loads the level with the lineup and starts the match; false (with a failure) when it could not.
    void StartOn(const std::string& level, std::vector<virel::CharacterTypes> lineup) {
        virel::MatchSeed::SetFixed(matchSeed);
        AddSaveService();
        save->Lineup() = std::move(lineup);
        ASSERT_TRUE(LoadMatchAsset(level));
        ASSERT_NO_FATAL_FAILURE(BeginPlaying());
    }
    // A shipped level scene ("Level_<name>"): its level data and the objects beside it (level scripts,
    // spawners, scenery) as the run loads them.
    void StartOnScene(const std::string& sceneName, std::vector<virel::CharacterTypes> lineup) {
        virel::MatchSeed::SetFixed(matchSeed);
        AddSaveService();
        save->Lineup() = std::move(lineup);
        std::ifstream in(std::filesystem::path(engine::Application::dataPath()) / "scenes" / (sceneName + ".json"));
        const engine::Json scene = engine::Json::parse(in, nullptr, false);
        ASSERT_TRUE(scene.is_object() && scene.contains("objects")) << sceneName;
        engine::Json levelFields;
        for (const engine::Json& object : scene["objects"]) {
            bool isLevel = false;
            for (const engine::Json& component : object.value("components", engine::Json::array())) {
                if (component.value("type", "") == "LevelData") {
                    levelFields = component.value("fields", engine::Json::object());
                    isLevel = true;
                }
            }
            if (!isLevel) {
                extraLevelObjects.push_back(object);
            }
        }
        ASSERT_TRUE(levelFields.is_object()) << sceneName << " holds no level data";
        ASSERT_TRUE(LoadMatch(levelFields));
        ASSERT_NO_FATAL_FAILURE(BeginPlaying());
    }
    void BeginPlaying() {
        ASSERT_TRUE(StartMatch());
        ASSERT_TRUE(RunUntil([] { return kestrel::Service<virel::CanvasManager>::IsValid(); }, 10))
            << "the match scene loads the interface";
        Frames(2);
        auto* canvases = kestrel::Service<virel::CanvasManager>::Instance();
        hud = dynamic_cast<virel::MatchHudCanvas*>(canvases->CurrentScreenCanvas());
        ASSERT_NE(hud, nullptr) << "the HUD is the screen of a started match";
        touch = kestrel::Service<virel::TouchInputController>::Instance();
        sim.emplace();
        if (useMouse) {
            mouse = sim->AddMouse();
        } else {
            sim->AddTouchscreen();
        }
        Frames(1);
    }

    // The finger, or the mouse's left button when the match is played with a mouse.
    void Down(glm::vec2 at) {
        if (mouse != nullptr) {
            sim->MoveMouse(at);
            sim->Press(mouse->leftButton());
        } else {
            sim->BeginTouch(1, at);
        }
    }
    void Move(glm::vec2 to) {
        if (mouse != nullptr) {
            sim->MoveMouse(to);
        } else {
            sim->MoveTouch(1, to);
        }
    }
    void Up(glm::vec2 at) {
        if (mouse != nullptr) {
            sim->MoveMouse(at);
            sim->Release(mouse->leftButton());
        } else {
            sim->EndTouch(1, at);
        }
    }

    static glm::vec2 CentreOf(engine::Component* element) {
        auto* rect = element->gameObject()->GetComponent<engine::ui::RectTransform>();
        const auto corners = rect->GetWorldCorners();
        return glm::vec2(corners[0] + corners[2]) * 0.5f;
    }
    static glm::vec2 ScreenOf(const glm::vec3& world) {
        const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        return glm::vec2(screen.x, screen.y);
    }
    static glm::vec2 ScreenOfTile(virel::TilePos tile) { return ScreenOf(glm::vec3(tile.x, 0.0f, tile.y)); }

    void Tap(glm::vec2 at) {
        Down(at);
        Frames(1);
        Up(at);
        Frames(1);
    }
    void TapButton(engine::Component* button) { Tap(CentreOf(button)); }
    static bool Shown(const engine::Component* element) {
        return element != nullptr && element->gameObject()->activeInHierarchy();
    }
    static bool Shown(const engine::GameObject* object) { return object != nullptr && object->activeInHierarchy(); }

    // Presses on `from`, moves the finger to `to` over `frames` frames and holds it there for `hold`
    // more; the finger stays down (End with Lift).
    void PressAndDrag(glm::vec2 from, glm::vec2 to, int frames, int hold = 0) {
        Down(from);
        Frames(1);
        _finger = from;
        DragTo(to, frames, hold);
    }
    // Moves the finger that is down to `to` over `frames` frames, then holds it there for `hold`.
    void DragTo(glm::vec2 to, int frames, int hold = 0) {
        const glm::vec2 from = _finger;
        for (int i = 1; i <= frames; ++i) {
            Move(from + (to - from) * (static_cast<float>(i) / frames));
            Frames(1);
        }
        for (int i = 0; i < hold; ++i) {
            Move(to);
            Frames(1);
        }
        _finger = to;
    }
    void Lift() {
        Up(_finger);
        Frames(1);
    }

    // A tile the selected pawn may walk to, other than its own; prefers `wanted` when highlighted.
    std::optional<virel::TilePos> HighlightedMoveTile(virel::PawnHandler* pawn,
                                                      std::optional<virel::TilePos> wanted = std::nullopt) const {
        if (wanted) {
            virel::TileHandler* tile = board->GetTileHandler(*wanted);
            if (tile != nullptr && tile->CurrentlyHighligtedForMovement()) {
                return wanted;
            }
        }
        for (int x = 0; x < virel::BoardManager::BOARD_SIZE; ++x) {
            for (int y = 0; y < virel::BoardManager::BOARD_SIZE; ++y) {
                virel::TileHandler* tile = board->GetTileHandler(virel::TilePos{x, y});
                if (tile != nullptr && tile->CurrentlyHighligtedForMovement() && pawn->MapPos() != virel::TilePos{x, y}) {
                    return virel::TilePos{x, y};
                }
            }
        }
        return std::nullopt;
    }
    bool BoardStill() const {
        return !board->MovementOnBoardInProgress() && !touch->MovementHappeningOnBoard();
    }

    // Every match of these tests begins from this seed, so a run repeats exactly.
    int matchSeed = 1;
    // Set before StartOn to play with a mouse instead of a touch screen.
    bool useMouse = false;
    engine::Mouse* mouse = nullptr;
    std::optional<engine::InputSimulator> sim;
    virel::MatchHudCanvas* hud = nullptr;
    virel::TouchInputController* touch = nullptr;

private:
    glm::vec2 _finger{0.0f};
};

} // namespace vtest
