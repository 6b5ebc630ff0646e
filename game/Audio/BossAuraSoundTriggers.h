#pragma once
// A boss's aura loop: it starts when the aura object is enabled and stops when it is disabled.
#include "engine/core/Component.h"

namespace virel {

class BossAuraSoundTriggers : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace virel
