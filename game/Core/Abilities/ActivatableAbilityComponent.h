#pragma once
// An ability used once by paying its action points (charging the ball): it
// stays activated until the ability itself clears the flag.
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/AudioEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/Core/Abilities/BaseAbilityComponent.h"
#include "game/Core/Abilities/IHintStringProvider.h"

namespace virel {

enum class ActivatedVFXLocation : int { Pawn = 0, Ball = 1 };

class ActivatableAbilityComponent : public BaseAbilityComponent, public IHintStringProvider {
public:
    void Serialize(engine::Archive& archive) override;

    // Makes the activation effect (hidden) under the pawn or its held-ball holder.
    void Init(PawnHandler* pawnHandler) override;
    // The insufficient-AP hint while the pawn cannot pay, else none.
    std::optional<std::string> GetHintString() override;
    virtual bool IsActivated() const { return _isActivated; }
    virtual void SetIsActivated(bool value) { _isActivated = value; }
    // Not yet activated and the pawn can pay.
    virtual bool CanActivate();
    // Pays and activates (with the board's movement bracket); refuses without side effects.
    virtual bool TryActivate();

    int ActivationAPCost() const { return _activationAPCost; }
    void SetActivationAPCost(int cost) { _activationAPCost = cost; }
    engine::GameObject* ActivatedVfxInstance() const { return _activatedVfxInstance.get(); }

protected:
    // The ability's effect; empty here.
    virtual void OnActivated() {}

    int _activationAPCost = 1;
    engine::AudioEvent _activatedSfx;
    std::string _activatedVfx;
    glm::vec3 _VFX_offset{0.0f};
    ActivatedVFXLocation _activatedVFXLocation = ActivatedVFXLocation::Pawn;
    engine::Ref<engine::GameObject> _activatedVfxInstance;

private:
    bool _isActivated = false;
};

} // namespace virel
