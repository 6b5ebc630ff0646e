#include "engine/input/Touchscreen.h"

#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

void WriteVector(InputControl* vector, glm::vec2 value, std::vector<InputControlWrite>& writes) {
    writes.push_back({vector->GetChild("x"), value.x, false});
    writes.push_back({vector->GetChild("y"), value.y, false});
}

void WriteTouchControl(InputControl* touch, const TouchState& state, std::vector<InputControlWrite>& writes) {
    writes.push_back({touch->GetChild("touchId"), static_cast<float>(state.touchId), false});
    writes.push_back({touch->GetChild("phase"), static_cast<float>(state.phase), false});
    writes.push_back({touch->GetChild("press"), state.pressed ? 1.0f : 0.0f, false});
    WriteVector(touch->GetChild("position"), state.position, writes);
    WriteVector(touch->GetChild("startPosition"), state.startPosition, writes);
    WriteVector(touch->GetChild("delta"), state.delta, writes);
}

} // namespace

Touchscreen::Touchscreen() : InputDevice("Touchscreen", {"Pointer"}) {
    _position = AddControl("position", InputControlKind::Vector2);
    _delta = AddControl("delta", InputControlKind::Vector2);
    _press = AddControl("press", InputControlKind::Button);
    _primary = AddControl("primaryTouch", InputControlKind::Touch);
    for (int i = 0; i < kMaxTouches; ++i) {
        _touches[i] = AddControl("touch" + std::to_string(i), InputControlKind::Touch);
        _beganUpdate[i] = -1;
    }
}

Touchscreen* Touchscreen::current() {
    InputSystem* system = InputSystem::Instance();
    return system != nullptr ? system->FindCurrent<Touchscreen>() : nullptr;
}

TouchState Touchscreen::ReadTouch(const InputControl* touch) {
    TouchState state;
    if (touch == nullptr || touch->kind() != InputControlKind::Touch) {
        return state;
    }
    state.touchId = static_cast<int>(std::lround(touch->GetChild("touchId")->ReadFloat()));
    state.phase = static_cast<TouchPhase>(std::lround(touch->GetChild("phase")->ReadFloat()));
    state.position = touch->GetChild("position")->ReadVector2();
    state.startPosition = touch->GetChild("startPosition")->ReadVector2();
    state.delta = touch->GetChild("delta")->ReadVector2();
    state.pressed = touch->GetChild("press")->isPressed();
    return state;
}

int Touchscreen::FindSlot(int touchId) const {
    for (int i = 0; i < kMaxTouches; ++i) {
        const TouchState state = ReadTouch(_touches[i]);
        if (state.touchId == touchId && state.isInProgress()) {
            return i;
        }
    }
    return -1;
}

void Touchscreen::WriteSlot(int slot, const TouchState& state, std::vector<InputControlWrite>& writes) const {
    WriteTouchControl(_touches[slot], state, writes);
    if (slot == _primarySlot && state.touchId == _primaryTouchId) {
        WriteTouchControl(_primary, state, writes);
        WriteVector(_position, state.position, writes);
        WriteVector(_delta, state.delta, writes);
        writes.push_back({_press, state.pressed ? 1.0f : 0.0f, false});
    }
}

void Touchscreen::BuildTouchWrites(int touchId, TouchPhase phase, glm::vec2 position, std::vector<InputControlWrite>& writes) {
    if (touchId <= 0) {
        Debug::LogWarning("Touchscreen: touch ids start at 1; touch " + std::to_string(touchId) + " ignored");
        return;
    }
    int slot = FindSlot(touchId);
    if (phase == TouchPhase::Began) {
        if (slot < 0) {
            for (int i = 0; i < kMaxTouches && slot < 0; ++i) {
                if (!ReadTouch(_touches[i]).isInProgress()) {
                    slot = i;
                }
            }
        }
        if (slot < 0) {
            Debug::LogWarning("Touchscreen: more than " + std::to_string(kMaxTouches) + " touches; touch " + std::to_string(touchId) + " ignored");
            return;
        }
        bool anyInProgress = false;
        for (const InputControl* touch : _touches) {
            anyInProgress = anyInProgress || ReadTouch(touch).isInProgress();
        }
        if (!anyInProgress) {
            _primarySlot = slot;
            _primaryTouchId = touchId;
        }
        TouchState state;
        state.touchId = touchId;
        state.phase = TouchPhase::Began;
        state.position = position;
        state.startPosition = position;
        state.pressed = true;
        _beganUpdate[slot] = currentUpdate();
        WriteSlot(slot, state, writes);
        return;
    }
    if (slot < 0) {
        return;  // a touch that never began here, or has already ended
    }
    TouchState state = ReadTouch(_touches[slot]);
    state.delta += position - state.position;
    state.position = position;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
        state.phase = phase;
        state.pressed = false;
    } else {
        // A touch that began in this update keeps showing Began.
        state.phase = _beganUpdate[slot] == currentUpdate() ? TouchPhase::Began : phase;
    }
    WriteSlot(slot, state, writes);
}

void Touchscreen::OnBeginUpdate(std::vector<InputControlWrite>& writes) {
    for (int i = 0; i < kMaxTouches; ++i) {
        TouchState state = ReadTouch(_touches[i]);
        const TouchState before = state;
        if (state.phase == TouchPhase::Began || state.phase == TouchPhase::Moved) {
            state.phase = TouchPhase::Stationary;
        } else if (state.phase == TouchPhase::Ended || state.phase == TouchPhase::Canceled) {
            state.phase = TouchPhase::None;
        }
        state.delta = glm::vec2(0.0f);
        if (state.phase != before.phase || state.delta != before.delta) {
            WriteSlot(i, state, writes);
        }
    }
}

} // namespace engine
