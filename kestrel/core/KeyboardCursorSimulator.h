#pragma once
// Moves the virtual pointer on its object with the arrow keys and presses it with Space.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kestrel {

class UICursorSimulator;

class KeyboardCursorSimulator : public engine::Component {
public:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<UICursorSimulator> _simulator;
};

} // namespace kestrel
