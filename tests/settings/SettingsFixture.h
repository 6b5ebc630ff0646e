#pragma once
// A started match with the shipped interface scene, a save record and a
// simulated mouse and keyboard, so that a settings flow is driven the way a
// player drives it: clicks on laid-out elements found by their path on the
// screen, Escape for the menu's back.
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSimulator.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Resolutions.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "tests/support/MatchHarness.h"

namespace vtest {

class SettingsMatch : public MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        // As the game's start-up does: the input layer and its actions exist before any scene.
        virel::VirelInput::ResetForTests();
        virel::VirelInput::Bootstrap();
        AddSaveService();
        ASSERT_TRUE(LoadMatchAsset("OpenField"));
        ASSERT_TRUE(StartMatch());
        ASSERT_TRUE(RunUntil([] { return kestrel::Service<virel::CanvasManager>::IsValid(); }, 10));
        Frames(2);
        canvases = kestrel::Service<virel::CanvasManager>::Instance();
        speed = kestrel::Service<virel::GameSpeedManager>::Instance();
        sim.emplace();
        mouse = sim->AddMouse();
        keyboard = sim->AddKeyboard();
        Frames(1);
    }

    void TearDown() override {
        sim.reset();
        MatchHarness::TearDown();
        virel::VirelInput::ResetForTests();
        engine::Resolutions::ResetForTests();
        engine::QualitySettings::ResetForTests();
    }

    // The object at a path below the canvas manager's object; fails the test when absent.
    engine::GameObject* Find(const std::string& path) const {
        engine::Transform* found = canvases->transform()->Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found != nullptr ? found->gameObject() : nullptr;
    }
    bool Shown(const std::string& path) const {
        engine::Transform* found = canvases->transform()->Find(path);
        return found != nullptr && found->gameObject()->activeInHierarchy();
    }
    static glm::vec2 CentreOf(const engine::GameObject* object) {
        const auto corners = object->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        return glm::vec2(corners[0] + corners[2]) * 0.5f;
    }
    void ClickAt(glm::vec2 at) {
        sim->MoveMouse(at);
        Frames(1);
        sim->Press(mouse->leftButton());
        Frames(1);
        sim->Release(mouse->leftButton());
        Frames(1);
    }
    void Click(const std::string& path) {
        engine::GameObject* object = Find(path);
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->activeInHierarchy()) << path << " is not on screen";
        ClickAt(CentreOf(object));
    }
    void PressKey(engine::Key key) {
        sim->PressKey(key);
        Frames(1);
        sim->ReleaseKey(key);
        Frames(1);
    }
    std::string Current() const {
        virel::GameScreenCanvas* current = canvases->CurrentScreenCanvas();
        return current == nullptr ? "none" : current->gameObject()->name();
    }

    virel::CanvasManager* canvases = nullptr;
    virel::GameSpeedManager* speed = nullptr;
    std::optional<engine::InputSimulator> sim;
    engine::Mouse* mouse = nullptr;
    engine::Keyboard* keyboard = nullptr;
};

} // namespace vtest
