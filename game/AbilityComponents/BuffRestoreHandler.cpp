/*
 * Listens for the snapshot event of AbilityComposition and turns the set of buff bits it carries
 * into AddBuff calls on the pawn. The buff templates come from serialized fields, except for one
 * buff that is created by its type.
 */
#include "game/AbilityComponents/BuffRestoreHandler.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/AbilityComponents/PlusOneShotDamageBuff.h"
#include "game/Core/Abilities/AbilityComposition.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(BuffRestoreHandler);

void BuffRestoreHandler::Serialize(engine::Archive& archive) {
    archive.Field("_trapCageDebuff", _trapCageDebuff);
    archive.Field("_defenderBuff", _defenderBuff);
    archive.Field("_chargedBallBuff", _chargedBallBuff);
    archive.Field("_counterBuff", _counterBuff);
    archive.Field("_movementSpeedBuff", _movementSpeedBuff);
}

// The flag keeps a repeated call from adding a second handler, which would give the pawn each
// restored buff twice.
void BuffRestoreHandler::Start() {
    if (_subscribed) {
        return;
    }
    AbilityComposition::OnBuffsNeedToBeAddedFromSnapshot.Add(
        this, [this](PawnHandler* pawn, BaseBuffComponent::BuffsTypes bits) { AddBuffsFromSnapshot(pawn, bits); });
    _subscribed = true;
}

// The event is static and outlives this component, so the handler, which captures this, has to be
// removed here.
void BuffRestoreHandler::OnDestroy() {
    if (_subscribed) {
        AbilityComposition::OnBuffsNeedToBeAddedFromSnapshot.RemoveAll(this);
        _subscribed = false;
    }
}

void BuffRestoreHandler::AddBuffsFromSnapshot(PawnHandler* pawn, BaseBuffComponent::BuffsTypes bits) {
    if (pawn == nullptr) {
        return;
    }
    // Bits are tested independently, so one call can add several buffs: ChargeBall and CounterBuff
    // set together add both.
    const auto has = [bits](int bit) { return (static_cast<int>(bits) & bit) != 0; };
    if (has(BaseBuffComponent::ChargeBall)) {
        pawn->AddBuff(_chargedBallBuff);
    }
    if (has(BaseBuffComponent::DefenderBuff)) {
        pawn->AddBuff(_defenderBuff);
    }
    if (has(BaseBuffComponent::TrapCageDebuff)) {
        pawn->AddBuff(_trapCageDebuff);
    }
    if (has(BaseBuffComponent::PlusOneShotDamage)) {
        // Needs no template field, since the type alone identifies the buff.
        pawn->AddBuff<PlusOneShotDamageBuff>();
    }
    if (has(BaseBuffComponent::CounterBuff)) {
        pawn->AddBuff(_counterBuff);
    }
    if (has(BaseBuffComponent::MovementSpeedBuff)) {
        pawn->AddBuff(_movementSpeedBuff);
    }
    // Damage-gate and bonus hit points are not re-created: the snapshot entry carries the hit points.
}

} // namespace virel
