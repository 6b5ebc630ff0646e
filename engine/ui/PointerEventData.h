#pragma once
// What the event system tells the handlers: the pointer's state and what it
// hit, the navigation direction, or just who sent it.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class Camera;
class EventSystem;
class GameObject;

namespace ui {
class GraphicRaycaster;
}

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<ui::GraphicRaycaster> module;
    float distance = 0.0f;
    // Order of the hit among those of its canvas, and that canvas's drawing order.
    int depth = 0;
    int sortingOrder = 0;
    glm::vec2 screenPosition{0.0f};
    glm::vec3 worldPosition{0.0f};

    bool isValid() const { return static_cast<bool>(gameObject); }
};

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* system = nullptr) : eventSystem(system) {}
    virtual ~BaseEventData() = default;

    // A handler that uses the event stops it from being taken as unhandled by the sender.
    void Use() { used = true; }
    void Reset() { used = false; }

    EventSystem* eventSystem = nullptr;
    bool used = false;
};

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

class PointerEventData : public BaseEventData {
public:
    // The mouse is pointer -1; touches use their touch id (from 1).
    static constexpr int kMousePointerId = -1;

    using BaseEventData::BaseEventData;

    GameObject* pointerEnter() const { return _pointerEnter.get(); }
    GameObject* pointerPress() const { return _pointerPress.get(); }
    GameObject* rawPointerPress() const { return _rawPointerPress.get(); }
    GameObject* pointerDrag() const { return _pointerDrag.get(); }
    GameObject* pointerClick() const { return _pointerClick.get(); }
    void SetPointerEnter(GameObject* object) { _pointerEnter = object; }
    void SetPointerPress(GameObject* object) { _pointerPress = object; }
    void SetRawPointerPress(GameObject* object) { _rawPointerPress = object; }
    void SetPointerDrag(GameObject* object) { _pointerDrag = object; }
    void SetPointerClick(GameObject* object) { _pointerClick = object; }
    // The camera of the canvas hit last (null for overlay canvases).
    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;
    bool IsPointerMoving() const { return glm::dot(delta, delta) > 0.0f; }
    bool IsScrolling() const { return glm::dot(scrollDelta, scrollDelta) > 0.0f; }

    int pointerId = kMousePointerId;
    PointerButton button = PointerButton::Left;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec2 scrollDelta{0.0f};
    // Seconds of unscaled time at the last click, and how many clicks came in quick succession.
    float clickTime = 0.0f;
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The objects the pointer is inside, outermost last.
    std::vector<Ref<GameObject>> hovered;

private:
    Ref<GameObject> _pointerEnter;
    Ref<GameObject> _pointerPress;
    Ref<GameObject> _rawPointerPress;
    Ref<GameObject> _pointerDrag;
    Ref<GameObject> _pointerClick;
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;
    glm::vec2 moveVector{0.0f};
    MoveDirection moveDir = MoveDirection::None;
};

} // namespace engine
