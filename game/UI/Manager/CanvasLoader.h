#pragma once
// Placed in every scene that needs the interface: when created it loads the
// scene "CanvasManager" additively, unless a canvas manager exists or that
// scene is already loaded or asked for.
#include "engine/core/Component.h"

namespace virel {

class CanvasLoader : public engine::Component {
public:
    void Awake() override;
};

} // namespace virel
