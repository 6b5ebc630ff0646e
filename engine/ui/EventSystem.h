#pragma once
// The interface's event system: the selected object, and the pointers.
//
// The first enabled event system is the current one. Selecting tells the old
// object's deselect handlers and the new object's select handlers.
//
// Every frame (in its Update, after the input update at the start of the frame)
// the current event system reads the mouse (pointer -1) and each touch (its
// touch id), hit-tests the canvases' raycasters at each pointer (overlays above
// camera canvases, then by sorting order, then the element drawn last) and sends:
// enter and exit as the pointer crosses objects; down, then up and click on
// release over the same object; potential drag on press, begin drag once the
// pointer has moved `pixelDragThreshold` pixels, drag while it moves, drop and
// end drag on release; scroll (wheel notches) to the object under the mouse.
// Pointer events go to the nearest handler upwards from the object hit. A drag
// taken by another object than the pressed one cancels the press: no click.
// With a selection, the arrow keys send move (repeating while held), Enter
// submit and Escape cancel to the selected object.
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class GameObject;

// Components of a selectable object that want to hear of it.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};

class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

class EventSystem : public Component {
public:
    ~EventSystem() override;

    // The first enabled event system, or null.
    static EventSystem* current();

    // Null once the selected object is destroyed.
    GameObject* currentSelectedGameObject() const { return _selected.get(); }
    GameObject* firstSelectedGameObject() const { return _firstSelected.get(); }
    void SetFirstSelectedGameObject(GameObject* object) { _firstSelected = object; }
    // True while select and deselect handlers run.
    bool alreadySelecting() const { return _selecting; }

    // Selects the object (null clears). Selecting from inside a select or deselect handler is refused with an error.
    void SetSelectedGameObject(GameObject* selected);

    // Raised after every change of the selection: old, new.
    Event<GameObject*, GameObject*>& selectionChanged() { return _selectionChanged; }

    int pixelDragThreshold() const { return _pixelDragThreshold; }
    void SetPixelDragThreshold(int pixels) { _pixelDragThreshold = pixels < 0 ? 0 : pixels; }
    bool sendNavigationEvents() const { return _sendNavigationEvents; }
    void SetSendNavigationEvents(bool value) { _sendNavigationEvents = value; }

    // Every hit at the point over all raycasters, topmost first.
    void RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& results) const;
    // Whether the pointer (mouse -1, or a touch id) was over an interface object at its last update.
    bool IsPointerOverGameObject(int pointerId = PointerEventData::kMousePointerId) const;
    // Whether an interface object takes the pointer at this screen point now (a fresh hit test).
    bool IsScreenPointOverInterface(glm::vec2 screenPoint) const;
    // The pointer's state, or null when the pointer is not known (a touch that ended).
    const PointerEventData* pointerData(int pointerId) const;

    // "firstSelected" (path from the event system's object to the object to select first), "pixelDragThreshold",
    // "sendNavigationEvents".
    void Serialize(Archive& archive) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void ProcessMouse();
    void ProcessTouches();
    void ProcessPointer(PointerEventData& pointer, glm::vec2 position, bool pressed, bool released);
    void ProcessPress(PointerEventData& pointer, GameObject* over);
    void ProcessRelease(PointerEventData& pointer, GameObject* over);
    void ProcessDrag(PointerEventData& pointer);
    void HandleEnterExit(PointerEventData& pointer, GameObject* newEnter);
    void ClearPointer(PointerEventData& pointer);
    void ProcessNavigation();
    void DeselectIfSelectionChanged(GameObject* over);

    Ref<GameObject> _selected;
    Ref<GameObject> _firstSelected;
    std::string _firstSelectedPath;
    bool _selecting = false;
    int _pixelDragThreshold = 10;
    bool _sendNavigationEvents = true;
    Event<GameObject*, GameObject*> _selectionChanged;
    std::map<int, PointerEventData> _pointers;
    std::vector<RaycastResult> _hits;
    // Key repeat of the navigation keys.
    int _heldDirection = -1;
    double _nextRepeat = 0.0;
};

} // namespace engine
