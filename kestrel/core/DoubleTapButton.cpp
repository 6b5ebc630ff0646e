#include "kestrel/core/DoubleTapButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"

namespace kestrel {

ENGINE_REGISTER_COMPONENT(DoubleTapButton);

void DoubleTapButton::OnPointerClick(engine::PointerEventData& eventData) {
    const float now = engine::Time::unscaledTime();
    // A hair of tolerance: frame times add up in floats, and half a second apart must still count.
    if (now - _lastTap > RESET_TIME + 1e-4f) {
        _tapCount = 0;
    }
    _lastTap = now;
    ++_tapCount;
    if (_tapCount == 2) {
        Button::OnPointerClick(eventData);
        _tapCount = 0;
    }
}

} // namespace kestrel
