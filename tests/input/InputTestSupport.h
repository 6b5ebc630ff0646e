#pragma once
// A headless engine with simulated devices, stepped one frame at a time.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/Gamepad.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputSimulator.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Pen.h"
#include "engine/input/Touchscreen.h"
#include "tests/support/TestSupport.h"

namespace vtest {

inline constexpr float kFrame = 1.0f / 60.0f;

class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        system = engine::InputSystem::Instance();
        sim = std::make_unique<engine::InputSimulator>(system);
    }
    void TearDown() override {
        sim.reset();
        EngineTest::TearDown();
    }

    void Step(int frames = 1, float dt = kFrame) { Frames(frames, dt); }

    engine::InputSystem* system = nullptr;
    std::unique_ptr<engine::InputSimulator> sim;
};

// Records every callback of an action as "phase" strings, with the value read in it.
class PhaseLog {
public:
    explicit PhaseLog(engine::InputAction* action) : _action(action) {
        _action->started().Add(this, [this](const engine::InputAction::CallbackContext& c) { Record(c); });
        _action->performed().Add(this, [this](const engine::InputAction::CallbackContext& c) { Record(c); });
        _action->canceled().Add(this, [this](const engine::InputAction::CallbackContext& c) { Record(c); });
    }
    ~PhaseLog() {
        _action->started().RemoveAll(this);
        _action->performed().RemoveAll(this);
        _action->canceled().RemoveAll(this);
    }
    PhaseLog(const PhaseLog&) = delete;
    PhaseLog& operator=(const PhaseLog&) = delete;

    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(_phases);
        return out;
    }
    const std::vector<double>& performedTimes() const { return _performedTimes; }

private:
    void Record(const engine::InputAction::CallbackContext& context) {
        _phases.push_back(engine::ToString(context.phase));
        if (context.performed()) {
            _performedTimes.push_back(context.time);
        }
    }
    engine::InputAction* _action;
    std::vector<std::string> _phases;
    std::vector<double> _performedTimes;
};

using Phases = std::vector<std::string>;

} // namespace vtest
