#include "game/AbilityComponents/MeleeAttackAbility.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MeleeAttackAbility);

void MeleeAttackAbility::Serialize(engine::Archive& archive) {
    archive.Field("_attackDamage", _attackDamage);
    archive.Field("_meleeStartedSFX", _meleeStartedSFX);
    archive.Field("_meleeHitSFX", _meleeHitSFX);
    archive.Field("_hitVFX", _hitVFX);
}

bool MeleeAttackAbility::TryDoMeleeAttack(PawnHandler*, int& potentialDamage) {
    potentialDamage = _attackDamage;
    _meleeStartedSFX.Post(gameObject());
    return true;
}

void MeleeAttackAbility::OnAttackHit(PawnHandler* target) {
    if (target == nullptr) {
        return;
    }
    PawnHandler* attacker = Pawn();
    if (!_hitVFX.empty() && attacker != nullptr) {
        const TilePos from = attacker->MapPos();
        const TilePos to = target->MapPos();
        const glm::vec3 midpoint((from.x + to.x) * 0.5f, 1.0f, (from.y + to.y) * 0.5f);
        engine::GameObject* effect =
            engine::Templates::Instantiate(_hitVFX, midpoint, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
        // Every blow makes a new effect; without a clean-up they would pile up for the whole match.
        if (effect != nullptr) {
            engine::Object::Destroy(effect, kHitVfxLifetime);
        }
    }
    _meleeHitSFX.Post(target->gameObject());
}

AIBoardState MeleeAttackAbility::ProcessAIBoardState(const AIBoardState& boardState, TilePos target,
                                                     int actionTakerIndex) {
    int targetIndex = -1;
    if (!boardState.TryGetPawnAtPosition(target, targetIndex)) {
        return boardState;
    }
    const int count = static_cast<int>(boardState.PawnStates().size());
    if (actionTakerIndex < 0 || actionTakerIndex >= count) {
        VirelLog::Error("MeleeAttackAbility: no acting pawn at index " + std::to_string(actionTakerIndex) +
                        " of the simulated board; the state is left unchanged");
        return boardState;
    }
    AIBoardState next = boardState;
    AIBoardState::PawnList& pawns = next.EditPawnStates();
    // As the pawn's setter does: action points never go below 0.
    pawns[actionTakerIndex].AP = std::max(0, pawns[actionTakerIndex].AP - 1);
    pawns[targetIndex].HP = std::max(0, pawns[targetIndex].HP - _attackDamage);
    return next;
}

} // namespace virel
