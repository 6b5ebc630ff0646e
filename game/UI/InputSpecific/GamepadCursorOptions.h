#pragma once
// A marker on a control (or below it) that changes the menu cursor for it.
//
// Designer fields: "Mode" (0 SingleArrow, 1 HideCursor).
#include "engine/core/Component.h"

namespace virel {

enum class GamepadCursorMode : int { SingleArrow = 0, HideCursor = 1 };

class GamepadCursorOptions : public engine::Component {
public:
    GamepadCursorMode Mode = GamepadCursorMode::SingleArrow;

    void Serialize(engine::Archive& archive) override;
};

} // namespace virel
