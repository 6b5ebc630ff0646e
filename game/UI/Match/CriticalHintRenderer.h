#pragma once
// The critical-throw hint on the floor around the thrower, part of the pawn's object: an outer ring
// that grows with the aim's power (at half its colour's alpha) and, at full power, stays at its
// largest while an inner disc pulses with the critical window and a glow shows. A critical throw
// plays its effect and hides the hint.
//
// Designer fields: "_criticalHint" (path to the hint's root), "_criticalThrowEffect" (path to a
// particle system, optional), "_innerCriticalHint", "_outerCriticalHint" (paths to sprite renderers
// drawn as discs of the given radius), "_maxPowerGlow" (path), "_maxRadius" (1.6).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/render/Color.h"

namespace engine {
class GameObject;
class ParticleSystem;
class SpriteRenderer;
}

namespace virel {

class PawnHandler;

class CriticalHintRenderer : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;

    void UpdateHint(float radius, bool isMaxPower);
    void OnCriticalThrow();

    engine::GameObject* CriticalHint() const { return _criticalHint.get(); }
    engine::SpriteRenderer* InnerHint() const { return _innerCriticalHint.get(); }
    engine::SpriteRenderer* OuterHint() const { return _outerCriticalHint.get(); }
    engine::GameObject* MaxPowerGlow() const { return _maxPowerGlow.get(); }
    float MaxRadius() const { return _maxRadius; }
    const engine::Color& OuterDiscMaxColour() const { return _outerDiscMaxColour; }
    const engine::Color& OuterDiscNonMaxColour() const { return outerDiscNonMaxColour; }

private:
    static void SetRadius(engine::SpriteRenderer* disc, float radius);

    engine::Ref<engine::GameObject> _criticalHint;
    engine::Ref<engine::ParticleSystem> _criticalThrowEffect;
    engine::Ref<engine::SpriteRenderer> _innerCriticalHint;
    engine::Ref<engine::SpriteRenderer> _outerCriticalHint;
    engine::Ref<engine::GameObject> _maxPowerGlow;
    float _maxRadius = 1.6f;
    engine::Ref<PawnHandler> _pawnHandler;
    engine::Color _outerDiscMaxColour;
    engine::Color outerDiscNonMaxColour;

    std::string _criticalHintPath;
    std::string _criticalThrowEffectPath;
    std::string _innerPath;
    std::string _outerPath;
    std::string _glowPath;
    engine::SubscriptionList _subscriptions;
};

} // namespace virel
