#pragma once
// Removes its object when another object already carries the current event
// system (scenes that each bring one, loaded together).
#include "engine/core/Component.h"

namespace kestrel {

class RemoveExtraEventSystem : public engine::Component {
public:
    void Start() override;
};

} // namespace kestrel
