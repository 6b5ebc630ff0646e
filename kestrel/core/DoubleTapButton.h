#pragma once
// A button that acts only on a double tap: two taps within 0.5 s of unscaled
// time (so it works while the game is paused); a third tap starts a new pair.
#include "engine/ui/Button.h"

namespace kestrel {

class DoubleTapButton : public engine::ui::Button {
public:
    static constexpr float RESET_TIME = 0.5f;

    void OnPointerClick(engine::PointerEventData& eventData) override;

private:
    float _lastTap = -1000.0f;
    int _tapCount = 0;
};

} // namespace kestrel
