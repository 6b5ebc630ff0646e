#pragma once
// A headless engine with the input layer started, a game-state service, a
// game-speed service and a canvas manager built from designer JSON, whose screens
// are plain screens (the match HUD allows match input) and a pause menu that
// holds a pause request while shown, as the game's pausing menus do.
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/input/InputSimulator.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/ui/EventSystem.h"
#include "engine/render/Window.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "game/Core/Managers/PauseRequest.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Manager/GameScreenCanvas.h"
#include "tests/support/TestSupport.h"

namespace vtest {

// A screen that counts its back navigations and pauses the game while shown.
class PausingScreen : public virel::GameScreenCanvas {
public:
    void Show() override {
        GameScreenCanvas::Show();
        pause.Acquire();
    }
    void Hide() override {
        GameScreenCanvas::Hide();
        pause.Release();
    }
    void OnNavigateBack() override { ++backNavigations; }

    virel::PauseRequest pause;
    int backNavigations = 0;
};

class ScreensTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Window::SetHeadlessSize(800, 600);
        virel::VirelInput::ResetForTests();
        virel::VirelInput::Bootstrap();
        sim = std::make_unique<engine::InputSimulator>();
        keyboard = sim->AddKeyboard();
        mouse = sim->AddMouse();
        services = engine::GameObject::Create("GlobalServices");
        engine::DontDestroyOnLoad(services);
        states = services->AddComponent<virel::GameStateManager>();
        speed = services->AddComponent<virel::GameSpeedManager>();
        services->AddComponent<engine::EventSystem>();
    }
    void TearDown() override {
        sim.reset();
        EngineTest::TearDown();
        virel::VirelInput::ResetForTests();
        engine::Window::SetHeadlessSize(1280, 720);
    }

    static engine::Json Screen(const std::string& name, const std::string& type = "GameScreenCanvas",
                               engine::Json fields = engine::Json::object()) {
        return {{"name", name},
                {"components",
                 {{{"type", "RectTransform"}, {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}}},
                  {{"type", type}, {"fields", fields}}}}};
    }

    // Builds the manager with every screen the state and match tables name; runs one frame.
    virel::CanvasManager* MakeCanvasManager() {
        engine::Json fields = {{"_lobbyCanvas", "Lobby"},
                               {"_runLostCanvas", "RunLost"},
                               {"_matchHudCanvas", "Hud"},
                               {"_pauseMenuCanvas", "Pause"},
                               {"_loadingScreenCanvas", "Loading"},
                               {"_matchIntroCanvas", "MatchIntro"},
                               {"_challengeListCanvas", "ChallengeList"},
                               {"_challengeMapOverviewCanvas", "MapOverview"},
                               {"_matchSummaryCanvas", "Summary"},
                               {"_conflictAlertPopup", "ui/ConflictAlertPopup"}};
        engine::Json description = {
            {"name", "CanvasManager"},
            {"components",
             {{{"type", "Canvas"}}, {{"type", "GraphicRaycaster"}}, {{"type", "CanvasManager"}, {"fields", fields}}}},
            {"children",
             {Screen("Lobby"), Screen("RunLost"), Screen("Hud", "GameScreenCanvas", {{"AllowMatchInput", true}}),
              Screen("Pause", "PausingScreen"), Screen("Loading", "LoadingScreenCanvas"), Screen("MatchIntro"),
              Screen("ChallengeList"), Screen("MapOverview"), Screen("Summary")}}};
        engine::Templates::Register("test/CanvasManager", description);
        engine::GameObject* object = engine::Templates::Instantiate(*engine::Templates::Find("test/CanvasManager"));
        object->SetName("CanvasManager");
        Frames(1);
        canvases = object->GetComponent<virel::CanvasManager>();
        return canvases;
    }

    std::string Current() const {
        virel::GameScreenCanvas* current = canvases->CurrentScreenCanvas();
        return current == nullptr ? "none" : current->gameObject()->name();
    }
    virel::GameScreenCanvas* ScreenNamed(const std::string& name) const {
        engine::Transform* child = canvases->transform()->Find(name);
        return child == nullptr ? nullptr : child->gameObject()->GetComponent<virel::GameScreenCanvas>();
    }
    PausingScreen* Pause() const { return static_cast<PausingScreen*>(canvases->PauseMenuCanvas()); }
    // A click of the left button at a point given from the screen's centre.
    void Click(glm::vec2 fromCentre) {
        sim->MoveMouse(glm::vec2(400.0f, 300.0f) + fromCentre);
        Frames(1);
        sim->Press(mouse->leftButton());
        Frames(1);
        sim->Release(mouse->leftButton());
        Frames(1);
    }
    void PressEscape() {
        sim->PressKey(engine::Key::Escape);
        Frames(1);
        sim->ReleaseKey(engine::Key::Escape);
        Frames(1);
    }

    std::unique_ptr<engine::InputSimulator> sim;
    engine::Keyboard* keyboard = nullptr;
    engine::Mouse* mouse = nullptr;
    engine::GameObject* services = nullptr;
    virel::GameStateManager* states = nullptr;
    virel::GameSpeedManager* speed = nullptr;
    virel::CanvasManager* canvases = nullptr;
};

} // namespace vtest
