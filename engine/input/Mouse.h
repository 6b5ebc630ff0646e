#pragma once
// A mouse: position and movement in screen pixels (origin bottom left, y up),
// scroll in wheel notches, five buttons and the synthetic "press" (the left button).
#include "engine/input/InputDevice.h"

namespace engine {

class Mouse : public InputDevice {
public:
    Mouse();

    // The mouse most recently added to the current input system, or null.
    static Mouse* current();

    InputControl* position() const { return _position; }
    // Movement in this frame; back to 0 at every input update.
    InputControl* delta() const { return _delta; }
    // Scrolled in this frame; back to 0 at every input update.
    InputControl* scroll() const { return _scroll; }
    InputControl* leftButton() const { return _leftButton; }
    InputControl* rightButton() const { return _rightButton; }
    InputControl* middleButton() const { return _middleButton; }
    InputControl* forwardButton() const { return _forwardButton; }
    InputControl* backButton() const { return _backButton; }
    InputControl* press() const { return _press; }

protected:
    void OnBeginUpdate(std::vector<InputControlWrite>& writes) override;

private:
    InputControl* _position;
    InputControl* _delta;
    InputControl* _scroll;
    InputControl* _leftButton;
    InputControl* _rightButton;
    InputControl* _middleButton;
    InputControl* _forwardButton;
    InputControl* _backButton;
    InputControl* _press;
};

} // namespace engine
