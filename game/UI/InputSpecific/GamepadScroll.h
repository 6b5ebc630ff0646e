#pragma once
// Scrolls a scroll view with the menu's "Scroll" action in gamepad mode: a
// vertical input above 0.1 moves the position by input x sensitivity x 60 x the
// unscaled frame time / the content's height, kept in 0..1.
//
// Designer fields: "_scroller" (path to a ScrollRect; its own object when empty).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class ScrollRect;
}

namespace virel {

class GamepadScroll : public engine::Component {
public:
    // One frame's scroll by a vertical input (what Update does with the action's value).
    void Scroll(float vertical, float unscaledDeltaTime);

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Update() override;

private:
    std::string _scrollerPath;
    engine::Ref<engine::ui::ScrollRect> _scroller;
};

} // namespace virel
