#include "kestrel/core/UICursorSimulator.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Screen.h"
#include "kestrel/core/DrawDebugCursor.h"

namespace kestrel {

ENGINE_REGISTER_COMPONENT(UICursorSimulator);

void UICursorSimulator::Start() {
    _pointer = engine::PointerEventData(engine::EventSystem::current());
    _results.reserve(50);
    ResetCursorToCenter();
    _drawDebugCursor = gameObject()->AddComponent<DrawDebugCursor>();
    _screenSizeFactor = static_cast<float>(std::min(engine::Screen::width(), engine::Screen::height()));
}

void UICursorSimulator::ResetCursorToCenter() {
    _targetPosition = glm::vec2(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())) * 0.5f;
}

void UICursorSimulator::MoveTarget(glm::vec2 direction) {
    _targetPosition += direction * _cursorSpeed * _screenSizeFactor;
    _targetPosition.x = std::clamp(_targetPosition.x, 0.0f, static_cast<float>(engine::Screen::width()));
    _targetPosition.y = std::clamp(_targetPosition.y, 0.0f, static_cast<float>(engine::Screen::height()));
}

void UICursorSimulator::Update() {
    _pointer.position = _targetPosition;
    _results.clear();
    if (engine::GameObject* held = _held.get()) {
        engine::ExecuteEvents::ExecuteHierarchy<engine::IDragHandler>(held, [&](engine::IDragHandler& h) { h.OnDrag(_pointer); });
    }
    if (DrawDebugCursor* cursor = _drawDebugCursor.get()) {
        cursor->Draw(_targetPosition, _cursorColor, _cursorSize);
    }
}

void UICursorSimulator::SimulateDown() {
    _pointer.button = engine::PointerButton::Left;
    _pointer.position = _targetPosition;
    _results.clear();
    if (engine::EventSystem* events = engine::EventSystem::current()) {
        events->RaycastAll(_pointer.position, _results);
    }
    for (const engine::RaycastResult& result : _results) {
        engine::GameObject* object = result.gameObject.get();
        if (object == nullptr) {
            continue;
        }
        _held = object;
        _pointer.pointerCurrentRaycast = result;
        engine::ExecuteEvents::ExecuteHierarchy<engine::IPointerDownHandler>(
            object, [&](engine::IPointerDownHandler& h) { h.OnPointerDown(_pointer); });
        engine::ExecuteEvents::ExecuteHierarchy<engine::IBeginDragHandler>(
            object, [&](engine::IBeginDragHandler& h) { h.OnBeginDrag(_pointer); });
        _clickTime = engine::Time::realtimeSinceStartup();
        break;
    }
    _cursorColor = CURSOR_COLOR_DOWN;
    _cursorSize = CURSOR_SIZE_DOWN;
}

void UICursorSimulator::SimulateUp() {
    if (engine::GameObject* held = _held.get()) {
        engine::ExecuteEvents::ExecuteHierarchy<engine::IPointerUpHandler>(held, [&](engine::IPointerUpHandler& h) { h.OnPointerUp(_pointer); });
        engine::ExecuteEvents::ExecuteHierarchy<engine::IEndDragHandler>(held, [&](engine::IEndDragHandler& h) { h.OnEndDrag(_pointer); });
        if (engine::Time::realtimeSinceStartup() - _clickTime < CLICK_TIME_THRESHOLD) {
            _results.clear();
            if (engine::EventSystem* events = engine::EventSystem::current()) {
                events->RaycastAll(_pointer.position, _results);
            }
            if (!_results.empty() && _results.front().gameObject.get() == held) {
                engine::GameObject* handler = engine::ExecuteEvents::GetEventHandler<engine::IPointerClickHandler>(held);
                _pointer.SetPointerPress(handler);
                _pointer.pointerPressRaycast.gameObject = held;
                engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(
                    handler, [&](engine::IPointerClickHandler& h) { h.OnPointerClick(_pointer); });
            }
        }
        _held.reset();
    }
    _cursorColor = CURSOR_COLOR_UP;
    _cursorSize = CURSOR_SIZE_UP;
}

} // namespace kestrel
