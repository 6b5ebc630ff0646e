#pragma once
// The three looks of a one-item loadout button (highlighted, plain, hidden), an object each of
// which only the current state's is shown.
//
// Designer fields (read into the owning button): "_highlightedContent", "_nonHighlightedContent",
// "_hiddenContent" (paths to objects; an empty path is no object).
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class Archive;
class Component;
class GameObject;
} // namespace engine

namespace virel {

class LoadoutButtonLooks {
public:
    enum class State : int { Default = 0, Highlighted = 1, Hidden = 2 };

    void Serialize(engine::Archive& archive);
    void Resolve(const engine::Component& owner);
    void SetParts(engine::GameObject* highlighted, engine::GameObject* nonHighlighted, engine::GameObject* hidden);
    void Show(State state);
    State CurrentState() const { return _state; }

private:
    engine::Ref<engine::GameObject> _highlighted, _nonHighlighted, _hidden;
    std::string _highlightedPath, _nonHighlightedPath, _hiddenPath;
    State _state = State::Default;
};

} // namespace virel
