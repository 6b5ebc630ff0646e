#pragma once
// An inspector switch that fires an animator trigger: switching `checkbox` on
// fires TriggerName on the object's animator at the next frame and switches it off.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace virel {

class SetTrigger : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Start() override;
    void Update() override;

    std::string TriggerName = "play";
    bool checkbox = false;

private:
    engine::Ref<engine::Animator> _animator;
};

} // namespace virel
