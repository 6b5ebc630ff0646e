#pragma once
// The UI event system's selection: which scene object is selected. The first
// enabled event system is the current one. Selecting tells the old object's
// deselect handlers and the new object's select handlers.
// (Raycasts and pointer dispatch arrive with the user-interface layer.)
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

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

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    Ref<GameObject> _selected;
    Ref<GameObject> _firstSelected;
    bool _selecting = false;
    Event<GameObject*, GameObject*> _selectionChanged;
};

} // namespace engine
