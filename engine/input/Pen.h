#pragma once
// A pen: position and movement in screen pixels, the tip and eraser, two barrel
// buttons, pressure and whether it is in range. The window layer has no pen
// events, so pens come from the simulated device layer.
#include "engine/input/InputDevice.h"

namespace engine {

class Pen : public InputDevice {
public:
    Pen();

    // The pen most recently added to the current input system, or null.
    static Pen* current();

    InputControl* position() const { return _position; }
    InputControl* delta() const { return _delta; }
    InputControl* tip() const { return _tip; }
    InputControl* eraser() const { return _eraser; }
    InputControl* firstBarrelButton() const { return _firstBarrel; }
    InputControl* secondBarrelButton() const { return _secondBarrel; }
    InputControl* pressure() const { return _pressure; }
    InputControl* inRange() const { return _inRange; }
    // The tip, as "press" of every pointer.
    InputControl* press() const { return _press; }

protected:
    void OnBeginUpdate(std::vector<InputControlWrite>& writes) override;

private:
    InputControl* _position;
    InputControl* _delta;
    InputControl* _tip;
    InputControl* _eraser;
    InputControl* _firstBarrel;
    InputControl* _secondBarrel;
    InputControl* _pressure;
    InputControl* _inRange;
    InputControl* _press;
};

} // namespace engine
