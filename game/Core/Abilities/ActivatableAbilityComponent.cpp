/*
 * Runs an ability that is paid for once with AP and then stays activated. Init prepares a hidden
 * effect instance; TryActivate later charges the pawn, sets the flag, calls the OnActivated hook
 * and shows that effect. CanActivate guards the payment, while GetHintString explains a lack of
 * AP.
 */
#include "game/Core/Abilities/ActivatableAbilityComponent.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "game/Core/BoardItems/BoardFieldIO.h"
#include "game/Core/BoardItems/CharacterBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/HelperClasses/ParticleSystemDeactivator.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ActivatableAbilityComponent);

void ActivatableAbilityComponent::Serialize(engine::Archive& archive) {
    archive.Field("_activationAPCost", _activationAPCost);
    archive.Field("_activatedSfx", _activatedSfx);
    archive.Field("_activatedVfx", _activatedVfx);
    BoardFieldIO::Point(archive, "_VFX_offset", _VFX_offset);
    int location = static_cast<int>(_activatedVFXLocation);
    archive.Field("_activatedVFXLocation", location);
    // Any stored number other than 1 falls back to Pawn, so an unknown value cannot reach the
    // enum.
    _activatedVFXLocation = location == 1 ? ActivatedVFXLocation::Ball : ActivatedVFXLocation::Pawn;
}

void ActivatableAbilityComponent::Init(PawnHandler* pawnHandler) {
    BaseAbilityComponent::Init(pawnHandler);
    if (_activatedVfx.empty() || pawnHandler == nullptr) {
        return;
    }
    engine::Transform* parent = pawnHandler->transform();
    if (_activatedVFXLocation == ActivatedVFXLocation::Ball) {
        CharacterBallHandler* holder = pawnHandler->GetCharacterBallHandler();
        // Without a ball handler the parent stays null, and the effect is created at the origin
        // with no parent.
        parent = holder != nullptr ? holder->transform() : nullptr;
    }
    engine::GameObject* effect =
        engine::Templates::Instantiate(_activatedVfx, parent != nullptr ? parent->position() : glm::vec3(0.0f),
                                       glm::quat(1.0f, 0.0f, 0.0f, 0.0f), parent);
    if (effect == nullptr) {
        return;
    }
    effect->transform()->SetLocalPosition(_VFX_offset);
    if (effect->GetComponent<ParticleSystemDeactivator>() == nullptr) {
        effect->AddComponent<ParticleSystemDeactivator>();
    }
    effect->SetActive(false);
    _activatedVfxInstance = effect;
}

bool ActivatableAbilityComponent::CanActivate() {
    if (IsActivated()) {
        return false;
    }
    PawnHandler* pawn = Pawn();
    // A cost equal to the remaining AP is accepted: 2 AP at cost 2 passes, and TryActivate then
    // leaves 0.
    return pawn != nullptr && pawn->AP() >= _activationAPCost;
}

bool ActivatableAbilityComponent::TryActivate() {
    if (!CanActivate()) {
        return false;
    }
    PawnHandler* pawn = Pawn();
    BoardManager* board = kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
    // The undo snapshot is pushed before the AP and the flag change. An early return added between
    // here and StopMovementOnBoardInProgress would skip the call that closes the movement bracket.
    if (board != nullptr) {
        board->PushNewUndoSnapShot();
        board->SetMovementOnBoardInProgress(pawn);
    }
    pawn->SetAP(pawn->AP() - _activationAPCost);
    SetIsActivated(true);
    OnActivated();
    _activatedSfx.Post(gameObject());
    if (engine::GameObject* effect = _activatedVfxInstance.get()) {
        effect->SetActive(true);
    }
    if (board != nullptr) {
        board->StopMovementOnBoardInProgress();
    }
    return true;
}

std::optional<std::string> ActivatableAbilityComponent::GetHintString() {
    PawnHandler* pawn = Pawn();
    // Only AP is compared here, not the activated flag; without a pawn there is no hint.
    if (pawn != nullptr && pawn->AP() < _activationAPCost) {
        return AbilitiesTableText(INSUFFICIENT_AP_HINT);
    }
    return std::nullopt;
}

} // namespace virel
