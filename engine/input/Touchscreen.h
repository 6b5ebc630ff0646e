#pragma once
// A touchscreen with ten touch slots "touch0".."touch9" and the primary touch:
// the touch that began while no other touch was in progress. It stays primary
// after it ends, until a touch begins on an empty screen again.
// The screen-level "position", "delta" and "press" follow the primary touch.
// Positions are screen pixels, origin bottom left, y up.
#include <array>

#include <glm/vec2.hpp>

#include "engine/input/InputDevice.h"

namespace engine {

enum class TouchPhase { None = 0, Began = 1, Moved = 2, Ended = 3, Canceled = 4, Stationary = 5 };

// A touch control's state read at once.
struct TouchState {
    int touchId = 0;
    TouchPhase phase = TouchPhase::None;
    glm::vec2 position{0.0f};
    glm::vec2 startPosition{0.0f};
    glm::vec2 delta{0.0f};
    bool pressed = false;

    bool isInProgress() const {
        return phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary;
    }
};

class Touchscreen : public InputDevice {
public:
    static constexpr int kMaxTouches = 10;

    Touchscreen();

    // The touchscreen most recently added to the current input system, or null.
    static Touchscreen* current();

    InputControl* primaryTouch() const { return _primary; }
    const std::array<InputControl*, kMaxTouches>& touches() const { return _touches; }
    InputControl* position() const { return _position; }
    InputControl* delta() const { return _delta; }
    InputControl* press() const { return _press; }

    static TouchState ReadTouch(const InputControl* touch);
    TouchState primaryTouchState() const { return ReadTouch(_primary); }

protected:
    void OnBeginUpdate(std::vector<InputControlWrite>& writes) override;

private:
    friend class InputSystem;

    // The writes one reported touch change makes; nothing for an unknown or ended touch.
    void BuildTouchWrites(int touchId, TouchPhase phase, glm::vec2 position, std::vector<InputControlWrite>& writes);
    void WriteSlot(int slot, const TouchState& state, std::vector<InputControlWrite>& writes) const;
    int FindSlot(int touchId) const;

    std::array<InputControl*, kMaxTouches> _touches{};
    std::array<long long, kMaxTouches> _beganUpdate{};
    InputControl* _primary = nullptr;
    InputControl* _position = nullptr;
    InputControl* _delta = nullptr;
    InputControl* _press = nullptr;
    // The primary touch: which slot holds it and under which id (slots are reused).
    int _primarySlot = -1;
    int _primaryTouchId = 0;
};

} // namespace engine
