#pragma once
// Passive pass gift: the team-mate who catches this pawn's pass gains action
// points and, when the template names one, a buff.
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Ref.h"
#include "game/Core/Abilities/IBallPassMadeFX.h"
#include "game/Core/Abilities/IBallPassSecondaryEffect.h"
#include "game/Core/Abilities/IBallThrowFX.h"
#include "game/Core/Abilities/PassiveAbilityComponent.h"

namespace engine {
class GameObject;
}

namespace virel {

class PassGifterAbility : public PassiveAbilityComponent,
                          public IBallPassSecondaryEffect,
                          public IBallThrowFX,
                          public IBallPassMadeFX {
public:
    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;
    void OnDestroy() override;

    void ApplyBallPassSecondaryEffect(PawnHandler* receiver) override;
    bool TryGetBallTrailInstance(engine::GameObject*& instance) override;
    bool TryGetThrowAudioEvent(engine::AudioEvent& audioEvent) override;
    bool TryGetCriticalThrowAudioEvent(engine::AudioEvent& audioEvent) override;
    void PlayPassMadeVFX(PawnHandler* receiver) override;
    bool TryGetPassMadeAudioEvent(engine::AudioEvent& audioEvent, PawnHandler* receiver) override;
    engine::AudioEvent GetPassMadeAudioEvent() const { return _ballCaughtSFX; }

    int APToGift() const { return _apToGift; }
    void SetAPToGift(int value) { _apToGift = value; }
    const std::string& BuffTemplate() const { return _buffTemplate; }
    engine::GameObject* PassReceivedVFXInstance() const { return _passReceivedVFX_Instance.get(); }
    engine::GameObject* BallHeldVFXInstance() const { return _ballHeldVFX_Instance.get(); }

private:
    void OnBallHoldingChanged(bool isHoldingBall);
    void Unsubscribe();

    std::string _buffTemplate;
    int _apToGift = 1;
    engine::AudioEvent _ballHoldSFX;
    engine::AudioEvent _ballHoldEndedSFX;
    engine::AudioEvent _ballThrowSFX;
    engine::AudioEvent _ballCriticalThrowSFX;
    engine::AudioEvent _ballCaughtSFX;
    std::string _passReceivedVFX_Template;
    std::string _ballHeldVFX_Template;
    std::string _ballTrailVFX_Template;
    engine::Ref<engine::GameObject> _passReceivedVFX_Instance;
    engine::Ref<engine::GameObject> _ballHeldVFX_Instance;
    engine::Ref<engine::GameObject> _ballTrailVFX_Instance;
    engine::Ref<PawnHandler> _subscribedPawn;
    // The pawn raises its holding notice on every assignment; sounds mark real changes.
    bool _wasHoldingBall = false;
};

} // namespace virel
