#pragma once
// A headless engine with an event system, a simulated mouse and touchscreen,
// and helpers that build small interfaces in code.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/InputSimulator.h"
#include "engine/input/Mouse.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestSupport.h"

namespace vtest {

class UiTest : public EngineTest {
protected:
    static constexpr int kScreenWidth = 800;
    static constexpr int kScreenHeight = 600;

    void SetUp() override {
        EngineTest::SetUp();
        engine::Window::SetHeadlessSize(kScreenWidth, kScreenHeight);
        _sim = std::make_unique<engine::InputSimulator>();
        _mouse = _sim->AddMouse();
        _events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }
    void TearDown() override {
        _sim.reset();
        EngineTest::TearDown();
        engine::Window::SetHeadlessSize(1280, 720);
    }

    static engine::ui::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0, bool raycaster = true) {
        engine::GameObject* object = engine::GameObject::Create(name);
        auto* canvas = object->AddComponent<engine::ui::Canvas>();
        canvas->SetSortingOrder(sortingOrder);
        if (raycaster) {
            object->AddComponent<engine::ui::GraphicRaycaster>();
        }
        return canvas;
    }

    // A child element with fixed size, anchored at the parent's centre, at `position` from it.
    static engine::ui::RectTransform* MakeRect(const std::string& name, engine::Transform* parent, glm::vec2 position,
                                               glm::vec2 size) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->transform()->SetParent(parent, false);
        auto* rect = object->AddComponent<engine::ui::RectTransform>();
        rect->Set(glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), position, size);
        return rect;
    }

    static engine::ui::Image* MakeImage(const std::string& name, engine::Transform* parent, glm::vec2 position,
                                        glm::vec2 size, const engine::Color& color = engine::Color::White()) {
        engine::ui::RectTransform* rect = MakeRect(name, parent, position, size);
        auto* image = rect->gameObject()->AddComponent<engine::ui::Image>();
        image->SetColor(color);
        return image;
    }

    static engine::ui::Button* MakeButton(const std::string& name, engine::Transform* parent, glm::vec2 position,
                                          glm::vec2 size, int* clicks) {
        engine::ui::Image* image = MakeImage(name, parent, position, size);
        auto* button = image->gameObject()->AddComponent<engine::ui::Button>();
        if (clicks != nullptr) {
            button->onClick().Add([clicks] { ++*clicks; });
        }
        return button;
    }

    // Screen pixels of a canvas-centred point on an overlay canvas with scale 1.
    static glm::vec2 Screen(glm::vec2 fromCentre) {
        return glm::vec2(kScreenWidth * 0.5f, kScreenHeight * 0.5f) + fromCentre;
    }

    void MoveMouse(glm::vec2 position, int frames = 1) {
        _sim->MoveMouse(position);
        Frames(frames);
    }
    void PressMouse() {
        _sim->Press(_mouse->leftButton());
        Frames(1);
    }
    void ReleaseMouse() {
        _sim->Release(_mouse->leftButton());
        Frames(1);
    }
    void Click(glm::vec2 position) {
        MoveMouse(position);
        PressMouse();
        ReleaseMouse();
    }
    // Presses at `from`, moves in `steps` frames to `to`, releases.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 5) {
        MoveMouse(from);
        PressMouse();
        for (int i = 1; i <= steps; ++i) {
            MoveMouse(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        }
        ReleaseMouse();
    }

    std::unique_ptr<engine::InputSimulator> _sim;
    engine::Mouse* _mouse = nullptr;
    engine::EventSystem* _events = nullptr;
};

} // namespace vtest
