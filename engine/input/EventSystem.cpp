#include "engine/input/EventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(EventSystem);

namespace {

std::vector<EventSystem*>& Enabled() {
    static std::vector<EventSystem*> systems;
    return systems;
}

} // namespace

EventSystem::~EventSystem() { std::erase(Enabled(), this); }

EventSystem* EventSystem::current() { return Enabled().empty() ? nullptr : Enabled().front(); }

void EventSystem::OnEnable() {
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) {
        Enabled().push_back(this);
    }
}

void EventSystem::OnDisable() { std::erase(Enabled(), this); }

void EventSystem::Start() {
    if (!_selected && _firstSelected) {
        SetSelectedGameObject(_firstSelected.get());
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

} // namespace engine
