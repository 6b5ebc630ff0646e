#pragma once
// The smaller shield a mass-shield bearer hands to a neighbouring team-mate:
// its animator (bool "play", state "Shield_Unsummoned") and its particle effect.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class ParticleSystem;
} // namespace engine

namespace virel {

class ReceivedShield : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;

    // Found on the designer child path, else anywhere below this object; none when absent.
    engine::Animator* animator();
    engine::ParticleSystem* particles();

private:
    std::string _animatorPath;
    std::string _particlesPath;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::ParticleSystem> _particles;
};

} // namespace virel
