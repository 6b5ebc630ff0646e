#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UiPath.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(EventSystem);

namespace {

constexpr float kDoubleClickTime = 0.3f;
constexpr double kRepeatDelay = 0.5;
constexpr double kRepeatRate = 0.1;

std::vector<EventSystem*>& Enabled() {
    static std::vector<EventSystem*> systems;
    return systems;
}

Transform* CommonRoot(GameObject* a, GameObject* b) {
    if (a == nullptr || b == nullptr) {
        return nullptr;
    }
    for (Transform* t = a->transform(); t != nullptr; t = t->parent()) {
        for (Transform* u = b->transform(); u != nullptr; u = u->parent()) {
            if (t == u) {
                return t;
            }
        }
    }
    return nullptr;
}

} // namespace

Camera* PointerEventData::enterEventCamera() const {
    const ui::GraphicRaycaster* module = pointerCurrentRaycast.module.get();
    return module != nullptr ? module->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
    const ui::GraphicRaycaster* module = pointerPressRaycast.module.get();
    return module != nullptr ? module->eventCamera() : nullptr;
}

EventSystem::~EventSystem() { std::erase(Enabled(), this); }

EventSystem* EventSystem::current() { return Enabled().empty() ? nullptr : Enabled().front(); }

void EventSystem::OnEnable() {
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) {
        Enabled().push_back(this);
    }
}

void EventSystem::OnDisable() {
    std::erase(Enabled(), this);
    for (auto& [id, pointer] : _pointers) {
        ClearPointer(pointer);
    }
    _pointers.clear();
}

void EventSystem::Start() {
    if (!_firstSelected && !_firstSelectedPath.empty()) {
        if (Transform* found = UiPath::Resolve(transform(), _firstSelectedPath)) {
            _firstSelected = found->gameObject();
        } else {
            Debug::LogError("EventSystem: firstSelected '" + _firstSelectedPath + "' names no object", this);
        }
    }
    if (!_selected && _firstSelected) {
        SetSelectedGameObject(_firstSelected.get());
    }
}

void EventSystem::Serialize(Archive& archive) {
    archive.Field("firstSelected", _firstSelectedPath);
    archive.Field("pixelDragThreshold", _pixelDragThreshold);
    archive.Field("sendNavigationEvents", _sendNavigationEvents);
    if (archive.IsReading() && _pixelDragThreshold < 0) {
        Debug::LogError(archive.context() + ": pixelDragThreshold cannot be negative; 0 is used");
        _pixelDragThreshold = 0;
    }
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
    if (_selecting) {
        Debug::LogError("EventSystem: attempting to select " + (selected != nullptr ? selected->name() : std::string("nothing")) +
                            " while already selecting an object",
                        this);
        return;
    }
    GameObject* previous = _selected.get();
    if (previous == selected) {
        return;
    }
    _selecting = true;
    if (previous != nullptr) {
        for (IDeselectHandler* handler : previous->GetComponents<IDeselectHandler>()) {
            handler->OnDeselect();
        }
    }
    _selected = selected;
    if (engine::IsAlive(selected)) {
        for (ISelectHandler* handler : selected->GetComponents<ISelectHandler>()) {
            handler->OnSelect();
        }
    }
    _selecting = false;
    if (_selectionChanged) {
        _selectionChanged.Invoke(previous, selected);
    }
}

void EventSystem::RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& results) const {
    results.clear();
    std::vector<ui::GraphicRaycaster*> raycasters = ui::GraphicRaycaster::all();
    // Topmost canvas first; among equals, the one enabled first.
    std::stable_sort(raycasters.begin(), raycasters.end(),
                     [](const ui::GraphicRaycaster* a, const ui::GraphicRaycaster* b) { return a->DrawsAbove(*b); });
    for (const ui::GraphicRaycaster* raycaster : raycasters) {
        if (raycaster->isActiveAndEnabled()) {
            raycaster->Raycast(screenPoint, results);
        }
    }
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const auto it = _pointers.find(pointerId);
    return it != _pointers.end() && it->second.pointerEnter() != nullptr;
}

bool EventSystem::IsScreenPointOverInterface(glm::vec2 screenPoint) const {
    std::vector<RaycastResult> hits;
    RaycastAll(screenPoint, hits);
    return !hits.empty();
}

const PointerEventData* EventSystem::pointerData(int pointerId) const {
    const auto it = _pointers.find(pointerId);
    return it != _pointers.end() ? &it->second : nullptr;
}

void EventSystem::Update() {
    if (current() != this) {
        return;
    }
    ProcessMouse();
    ProcessTouches();
    ProcessNavigation();
}

void EventSystem::ProcessMouse() {
    Mouse* mouse = Mouse::current();
    if (mouse == nullptr || !mouse->enabled()) {
        return;
    }
    auto [it, added] = _pointers.try_emplace(PointerEventData::kMousePointerId, this);
    PointerEventData& pointer = it->second;
    const glm::vec2 position = mouse->position()->ReadVector2();
    if (added) {
        pointer.position = position;
    }
    ProcessPointer(pointer, position, mouse->leftButton()->wasPressedThisFrame(),
                   mouse->leftButton()->wasReleasedThisFrame());
    const glm::vec2 scroll = mouse->scroll()->ReadVector2();
    pointer.scrollDelta = scroll;
    if (glm::dot(scroll, scroll) > 0.0f) {
        GameObject* over = pointer.pointerCurrentRaycast.gameObject.get();
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over, [&](IScrollHandler& h) { h.OnScroll(pointer); });
    }
}

void EventSystem::ProcessTouches() {
    Touchscreen* screen = Touchscreen::current();
    if (screen == nullptr || !screen->enabled()) {
        return;
    }
    for (const InputControl* control : screen->touches()) {
        const TouchState touch = Touchscreen::ReadTouch(control);
        if (touch.touchId == 0 || touch.phase == TouchPhase::None) {
            continue;
        }
        const bool began = touch.phase == TouchPhase::Began;
        const bool ended = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        auto it = _pointers.find(touch.touchId);
        if (it == _pointers.end()) {
            if (!began && !touch.isInProgress()) {
                continue;
            }
            it = _pointers.try_emplace(touch.touchId, this).first;
            it->second.pointerId = touch.touchId;
            it->second.position = touch.position;
        }
        PointerEventData& pointer = it->second;
        ProcessPointer(pointer, touch.position, began, ended);
        if (ended) {
            // A lifted finger hovers nothing.
            HandleEnterExit(pointer, nullptr);
            _pointers.erase(it);
        }
    }
}

void EventSystem::ProcessPointer(PointerEventData& pointer, glm::vec2 position, bool pressed, bool released) {
    pointer.Reset();
    pointer.delta = position - pointer.position;
    pointer.position = position;
    RaycastAll(position, _hits);
    pointer.pointerCurrentRaycast = _hits.empty() ? RaycastResult{} : _hits.front();
    GameObject* over = pointer.pointerCurrentRaycast.gameObject.get();
    if (pressed) {
        ProcessPress(pointer, over);
    }
    if (released) {
        ProcessRelease(pointer, over);
    }
    HandleEnterExit(pointer, over);
    ProcessDrag(pointer);
}

void EventSystem::DeselectIfSelectionChanged(GameObject* over) {
    GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
    if (selectHandler != _selected.get() && !_selecting) {
        SetSelectedGameObject(nullptr);
    }
}

void EventSystem::ProcessPress(PointerEventData& pointer, GameObject* over) {
    pointer.eligibleForClick = true;
    pointer.delta = glm::vec2(0.0f);
    pointer.dragging = false;
    pointer.useDragThreshold = true;
    pointer.pressPosition = pointer.position;
    pointer.pointerPressRaycast = pointer.pointerCurrentRaycast;
    DeselectIfSelectionChanged(over);
    if (pointer.pointerEnter() != over) {
        HandleEnterExit(pointer, over);
    }
    GameObject* pressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(pointer); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    if (pressed == nullptr) {
        pressed = clickHandler;
    }
    const float now = Time::unscaledTime();
    if (pressed != nullptr && pressed == pointer.pointerPress() && now - pointer.clickTime < kDoubleClickTime) {
        ++pointer.clickCount;
    } else {
        pointer.clickCount = 1;
    }
    pointer.clickTime = now;
    pointer.SetPointerPress(pressed);
    pointer.SetRawPointerPress(over);
    pointer.SetPointerClick(clickHandler);
    pointer.SetPointerDrag(ExecuteEvents::GetEventHandler<IDragHandler>(over));
    if (GameObject* drag = pointer.pointerDrag()) {
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(pointer); });
    }
}

void EventSystem::ProcessRelease(PointerEventData& pointer, GameObject* over) {
    if (GameObject* pressed = pointer.pointerPress()) {
        ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer); });
    }
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    GameObject* click = pointer.pointerClick();
    if (click != nullptr && click == clickHandler && pointer.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(pointer); });
    }
    if (pointer.pointerDrag() != nullptr && pointer.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(pointer); });
    }
    pointer.eligibleForClick = false;
    pointer.SetPointerPress(nullptr);
    pointer.SetRawPointerPress(nullptr);
    pointer.SetPointerClick(nullptr);
    if (GameObject* drag = pointer.pointerDrag(); drag != nullptr && pointer.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(pointer); });
    }
    pointer.dragging = false;
    pointer.SetPointerDrag(nullptr);
}

void EventSystem::ProcessDrag(PointerEventData& pointer) {
    GameObject* drag = pointer.pointerDrag();
    if (drag == nullptr) {
        return;
    }
    if (!pointer.dragging) {
        const glm::vec2 moved = pointer.position - pointer.pressPosition;
        const float threshold = static_cast<float>(_pixelDragThreshold);
        if (!pointer.useDragThreshold || glm::dot(moved, moved) >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(pointer); });
            pointer.dragging = true;
        }
    }
    if (!pointer.dragging || !pointer.IsPointerMoving()) {
        return;
    }
    // What is dragged is no longer pressed.
    if (GameObject* pressed = pointer.pointerPress(); pressed != nullptr && pressed != pointer.pointerDrag()) {
        ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer); });
        pointer.eligibleForClick = false;
        pointer.SetPointerPress(nullptr);
        pointer.SetRawPointerPress(nullptr);
    }
    if (GameObject* dragged = pointer.pointerDrag()) {
        ExecuteEvents::Execute<IDragHandler>(dragged, [&](IDragHandler& h) { h.OnDrag(pointer); });
    }
}

void EventSystem::HandleEnterExit(PointerEventData& pointer, GameObject* newEnter) {
    GameObject* oldEnter = pointer.pointerEnter();
    if (newEnter == nullptr || oldEnter == nullptr) {
        const std::vector<Ref<GameObject>> hovered = pointer.hovered;
        for (const Ref<GameObject>& object : hovered) {
            ExecuteEvents::Execute<IPointerExitHandler>(object.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(pointer); });
        }
        pointer.hovered.clear();
        if (newEnter == nullptr) {
            pointer.SetPointerEnter(nullptr);
            return;
        }
    }
    if (oldEnter == newEnter) {
        return;
    }
    Transform* root = CommonRoot(oldEnter, newEnter);
    if (oldEnter != nullptr) {
        for (Transform* t = oldEnter->transform(); t != nullptr && t != root; t = t->parent()) {
            GameObject* object = t->gameObject();
            ExecuteEvents::Execute<IPointerExitHandler>(object, [&](IPointerExitHandler& h) { h.OnPointerExit(pointer); });
            std::erase_if(pointer.hovered, [&](const Ref<GameObject>& held) { return held.get() == object || !held; });
        }
    }
    pointer.SetPointerEnter(newEnter);
    std::vector<GameObject*> entering;
    for (Transform* t = newEnter->transform(); t != nullptr && t != root; t = t->parent()) {
        entering.push_back(t->gameObject());
    }
    for (GameObject* object : entering) {
        ExecuteEvents::Execute<IPointerEnterHandler>(object, [&](IPointerEnterHandler& h) { h.OnPointerEnter(pointer); });
        pointer.hovered.emplace_back(object);
    }
}

void EventSystem::ClearPointer(PointerEventData& pointer) {
    if (GameObject* drag = pointer.pointerDrag(); drag != nullptr && pointer.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(pointer); });
    }
    pointer.dragging = false;
    pointer.SetPointerDrag(nullptr);
    pointer.SetPointerPress(nullptr);
    HandleEnterExit(pointer, nullptr);
}

void EventSystem::ProcessNavigation() {
    if (!_sendNavigationEvents) {
        return;
    }
    GameObject* selected = _selected.get();
    Keyboard* keyboard = Keyboard::current();
    if (selected == nullptr || keyboard == nullptr || !keyboard->enabled()) {
        _heldDirection = -1;
        return;
    }
    const Key keys[4] = {Key::LeftArrow, Key::UpArrow, Key::RightArrow, Key::DownArrow};
    const glm::vec2 vectors[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    const double now = Time::unscaledTime();
    int direction = -1;
    bool send = false;
    for (int i = 0; i < 4; ++i) {
        const InputControl* key = keyboard->key(keys[i]);
        if (key == nullptr) {
            continue;
        }
        if (key->wasPressedThisFrame()) {
            direction = i;
            send = true;
            _nextRepeat = now + kRepeatDelay;
            break;
        }
        if (key->isPressed() && direction < 0) {
            direction = i;
        }
    }
    if (!send && direction >= 0 && direction == _heldDirection && now >= _nextRepeat) {
        send = true;
        _nextRepeat = now + kRepeatRate;
    }
    _heldDirection = direction;
    if (send) {
        AxisEventData axis(this);
        axis.moveDir = static_cast<MoveDirection>(direction);
        axis.moveVector = vectors[direction];
        ExecuteEvents::Execute<IMoveHandler>(selected, [&](IMoveHandler& h) { h.OnMove(axis); });
    }
    selected = _selected.get();
    const InputControl* enter = keyboard->key(Key::Enter);
    const InputControl* numpadEnter = keyboard->key(Key::NumpadEnter);
    if (selected != nullptr && ((enter != nullptr && enter->wasPressedThisFrame()) ||
                                (numpadEnter != nullptr && numpadEnter->wasPressedThisFrame()))) {
        BaseEventData data(this);
        ExecuteEvents::Execute<ISubmitHandler>(selected, [&](ISubmitHandler& h) { h.OnSubmit(data); });
    }
    selected = _selected.get();
    const InputControl* escape = keyboard->key(Key::Escape);
    if (selected != nullptr && escape != nullptr && escape->wasPressedThisFrame()) {
        BaseEventData data(this);
        ExecuteEvents::Execute<ICancelHandler>(selected, [&](ICancelHandler& h) { h.OnCancel(data); });
    }
}

} // namespace engine
