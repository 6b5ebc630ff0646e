#pragma once
// Keeps its object at the world position of a target (rotation untouched). The
// target is forgotten whenever the component is disabled.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace virel {

class FollowTargetObject : public engine::Component {
public:
    void SetTarget(engine::Transform* target);
    engine::Transform* target() const;

    void Update() override;
    void OnDisable() override;

private:
    // Held through its object, so a destroyed target reads as absent.
    engine::Ref<engine::GameObject> _target;
};

} // namespace virel
