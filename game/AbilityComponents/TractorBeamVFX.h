#pragma once
// The tractor beam's effect: a beam mesh of fixed length whose root is
// stretched to reach what the beam pulls.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace virel {

class TractorBeamVFX : public engine::Component {
public:
    static constexpr float UNSCALED_LENGTH = 6.0f;
    static constexpr float UNIT_SCALE = 1.0f / UNSCALED_LENGTH;

    void Serialize(engine::Archive& archive) override;
    void Awake() override;

    // The root's local scale becomes (distance / 6, distance / 6, 1).
    void RescaleForDistance(float distance);
    // The designer's beam root, else this object's own transform.
    engine::Transform* BeamRoot() const;

private:
    std::string _beamRootPath;  // child path below this object; empty: this object
    engine::Ref<engine::GameObject> _beamRoot;
};

} // namespace virel
