#pragma once
// The barrier a shield ability raises beside its pawn: the object whose
// activation switches every barrier collider, and the animator driven by "play".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class GameObject;
} // namespace engine

namespace virel {

class Shield : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;

    // The child named by the designer path; this object when the path is empty or not found.
    engine::GameObject* collidersRoot();
    // The animator on the named child, else on this object; none when there is none.
    engine::Animator* animator();

private:
    std::string _collidersRootPath;
    std::string _animatorPath;
    engine::Ref<engine::GameObject> _collidersRoot;
    engine::Ref<engine::Animator> _animator;
};

} // namespace virel
