#pragma once
// Keeps its object, and every service placed under it, alive across scene
// loads. Which services sit under it is scene data.
#include "engine/core/Component.h"

namespace virel {

class GlobalServices : public engine::Component {
public:
    void Awake() override;
};

} // namespace virel
