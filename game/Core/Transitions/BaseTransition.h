#pragma once
// A full-screen transition the transition manager plays: an out routine covers
// the screen, an in routine uncovers it, Clear drops the cover at once. Its
// render material is what the screen is drawn through while it is current.
//
// Designer fields: "TransitionInSFX", "TransitionOutSFX" (audio events).
#include <memory>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Material;
}

namespace virel {

class BaseTransition : public engine::Component {
public:
    virtual std::shared_ptr<engine::Material> GetRenderMaterial() = 0;
    virtual engine::Routine PlayTransitionOut() = 0;
    virtual engine::Routine PlayTransitionIn() = 0;
    virtual void Clear() = 0;

    const engine::AudioEvent& TransitionInSFX() const { return _transitionInSFX; }
    const engine::AudioEvent& TransitionOutSFX() const { return _transitionOutSFX; }

    void Serialize(engine::Archive& archive) override;

private:
    engine::AudioEvent _transitionInSFX;
    engine::AudioEvent _transitionOutSFX;
};

} // namespace virel
