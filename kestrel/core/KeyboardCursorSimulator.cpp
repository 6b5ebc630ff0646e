#include "kestrel/core/KeyboardCursorSimulator.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputControl.h"
#include "engine/input/Keyboard.h"
#include "kestrel/core/UICursorSimulator.h"

namespace kestrel {

ENGINE_REGISTER_COMPONENT(KeyboardCursorSimulator);

void KeyboardCursorSimulator::Awake() { _simulator = gameObject()->GetComponent<UICursorSimulator>(); }

void KeyboardCursorSimulator::Update() {
    UICursorSimulator* simulator = _simulator.get();
    const engine::Keyboard* keyboard = engine::Keyboard::current();
    if (simulator == nullptr || keyboard == nullptr) {
        return;
    }
    const struct {
        engine::Key key;
        glm::vec2 direction;
    } arrows[] = {{engine::Key::UpArrow, {0, 1}}, {engine::Key::DownArrow, {0, -1}}, {engine::Key::LeftArrow, {-1, 0}},
                  {engine::Key::RightArrow, {1, 0}}};
    for (const auto& arrow : arrows) {
        if (keyboard->key(arrow.key)->isPressed()) {
            simulator->MoveTarget(arrow.direction);
        }
    }
    const engine::InputControl* space = keyboard->key(engine::Key::Space);
    if (space->wasPressedThisFrame()) {
        simulator->SimulateDown();
    }
    if (space->wasReleasedThisFrame()) {
        simulator->SimulateUp();
    }
}

} // namespace kestrel
