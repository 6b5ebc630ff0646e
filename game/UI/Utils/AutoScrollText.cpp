#include "game/UI/Utils/AutoScrollText.h"

#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputControl.h"
#include "engine/io/Application.h"
#include "engine/ui/ScrollRect.h"
#include "game/Core/Input/VirelInput.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AutoScrollText);

void AutoScrollText::SetDurations(float initialDelay, float totalScrollDuration, float afterTouchDelay) {
    _initialDelay = initialDelay;
    _totalScrollDuration = totalScrollDuration;
    _afterTouchDelay = afterTouchDelay;
}

float AutoScrollText::position() const {
    const engine::ui::ScrollRect* scroll = _scrollRect.get();
    return scroll != nullptr ? scroll->verticalNormalizedPosition() : 0.0f;
}

void AutoScrollText::SetPosition(float value) {
    if (engine::ui::ScrollRect* scroll = _scrollRect.get()) {
        scroll->SetVerticalNormalizedPosition(value);
    }
}

void AutoScrollText::StartAutoScroll() {
    int frameRate = engine::Application::targetFrameRate();
    if (frameRate <= 0) {
        // "No target" would make the step infinite: scroll at the rate the game is built for.
        frameRate = kFallbackFrameRate;
    }
    if (_totalScrollDuration > 0.0f && std::isfinite(_totalScrollDuration)) {
        _autoScrollSpeed = 1.0f / (_totalScrollDuration * static_cast<float>(frameRate));
    } else {
        // No duration: the whole text at once.
        _autoScrollSpeed = 1.0f;
    }
    SetPosition(1.0f);
    if (_routine.IsRunning()) {
        StopCoroutine(_routine);
    }
    _routine = StartCoroutine(Scroll());
}

engine::Routine AutoScrollText::Scroll() {
    if (_initialDelay > 0.0f) {
        co_await engine::WaitForSeconds{_initialDelay};
    }
    while (true) {
        const float current = position();
        if (current <= _autoScrollSpeed) {
            SetPosition(0.0f);
            OnAutoScrollReachedEnd.Invoke();
            co_return;
        }
        if (!_isBeingDragged && engine::Time::time() > _autoScrollStartTime) {
            SetPosition(current - _autoScrollSpeed);
        }
        co_await engine::NextFrame{};
    }
}

void AutoScrollText::OnBeginDrag(engine::PointerEventData&) { _isBeingDragged = true; }

void AutoScrollText::OnEndDrag(engine::PointerEventData&) { EndDrag(); }

void AutoScrollText::EndDrag() {
    _isBeingDragged = false;
    _autoScrollStartTime = engine::Time::time() + _afterTouchDelay;
    if (position() <= _autoScrollSpeed) {
        OnAutoScrollReachedEnd.Invoke();
    }
}

void AutoScrollText::Update() {
    if (!VirelInput::InGamepadMode()) {
        return;
    }
    const engine::Gamepad* gamepad = engine::Gamepad::current();
    const float v = gamepad != nullptr ? gamepad->rightStick()->ReadVector2().y : 0.0f;
    if (std::abs(v) < 0.05f) {
        if (_gamepadMovementActive) {
            _gamepadMovementActive = false;
            EndDrag();
        }
        return;
    }
    _gamepadMovementActive = true;
    _isBeingDragged = true;
    SetPosition(position() + v * _gamepadScrollSpeed);
}

void AutoScrollText::Awake() { _scrollRect = gameObject()->GetComponent<engine::ui::ScrollRect>(); }

void AutoScrollText::Serialize(engine::Archive& archive) {
    archive.Field("_initialDelay", _initialDelay);
    archive.Field("_totalScrollDuration", _totalScrollDuration);
    archive.Field("_afterTouchDelay", _afterTouchDelay);
    archive.Field("_gamepadScrollSpeed", _gamepadScrollSpeed);
}

} // namespace virel
