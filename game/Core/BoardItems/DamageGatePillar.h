#pragma once
// The damage-gate ability's pillar: a ball thrown by its owner's team through
// its trigger volume charges the thrower with bonus damage for that flight. A
// predicted flight only marks where it would pass.
#include <optional>
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/Core/BoardItems/MapItemBase.h"
#include "game/Core/Throwing/BallThrowResult.h"

namespace engine {
class Collider;
}

namespace virel {

class DynamicBallHandler;
class PawnHandler;

class DamageGatePillar : public MapItemBase {
public:
    static constexpr ThrowDecalType DECAL_TYPE = ThrowDecalType::DamagePillar;

    DamageGatePillar();
    ~DamageGatePillar() override;
    // Pillars in existence: where there is none, no throw line can pass through one.
    static int LiveCount();

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider* other) override;

    // The ball entered the volume (also what the trigger notice does).
    void OnBallEntered(DynamicBallHandler* ball);
    // A short spawn effect at the pillar, gone 2 seconds later.
    void PulseVfx();
    // The bonus the buff template gives, for the computer player's throw evaluation.
    int GetDamageBonus();

    PawnHandler* OwningPawn() const { return _owningPawn.get(); }
    void SetOwningPawn(PawnHandler* pawn) { _owningPawn = pawn; }
    engine::Collider* TriggerVolume() const { return _collider.get(); }
    engine::GameObject* DamageGateTrailInstance() const { return _damageGateTrailInstance.get(); }
    const std::string& DamageGateBuffTemplate() const { return _damageGateBuff; }

private:
    void MakeTrailInstance();

    std::string _damageGateBuff;
    std::string _damageGateTrail;
    engine::Ref<engine::Collider> _collider;
    engine::AudioEvent _chargeBallsfx;
    std::string _spawningVfx;
    engine::Ref<PawnHandler> _owningPawn;
    engine::Ref<engine::GameObject> _damageGateTrailInstance;
    std::optional<int> _damageBonus;
};

} // namespace virel
