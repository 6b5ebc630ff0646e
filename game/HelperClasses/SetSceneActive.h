#pragma once
// At start, makes the scene holding its object the active scene (the one new
// objects are created in).
#include "engine/core/Component.h"

namespace virel {

class SetSceneActive : public engine::Component {
public:
    void Start() override;
};

} // namespace virel
