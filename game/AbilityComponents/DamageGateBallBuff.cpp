#include "game/AbilityComponents/DamageGateBallBuff.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/AbilityComponents/BuffEffects.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(DamageGateBallBuff);

void DamageGateBallBuff::Serialize(engine::Archive& archive) {
    archive.Field("_damageBuff", _damageBuff);
    archive.Field("_ballHitsfx", _ballHitsfx);
}

void DamageGateBallBuff::OnEnable() {
    if (_subscribed || !kestrel::Service<BoardManager>::IsValid()) {
        return;
    }
    kestrel::Service<BoardManager>::Instance()->OnPawnThrowBallComplete.Add(
        this, [this](PawnHandler* thrower) { OnThrowComplete(thrower); });
    _subscribed = true;
}

void DamageGateBallBuff::OnDisable() { Unsubscribe(); }
void DamageGateBallBuff::OnDestroy() { Unsubscribe(); }

void DamageGateBallBuff::Unsubscribe() {
    if (!_subscribed) {
        return;
    }
    _subscribed = false;
    if (kestrel::Service<BoardManager>::IsValid()) {
        kestrel::Service<BoardManager>::Instance()->OnPawnThrowBallComplete.RemoveAll(this);
    }
}

int DamageGateBallBuff::GetExtraDamage() {
    // One hit only, even when a second hit of the same frame still walks this buff.
    if (_used) {
        return 0;
    }
    _used = true;
    PawnHandler* pawn = Pawn();
    BuffEffects::PostOnPawn(_ballHitsfx, pawn);
    const int bonus = _damageBuff;
    if (pawn != nullptr) {
        pawn->RemoveBuff<DamageGateBallBuff>();
    }
    return bonus;
}

void DamageGateBallBuff::OnThrowComplete(PawnHandler* /*thrower*/) {
    Unsubscribe();
    if (PawnHandler* pawn = Pawn()) {
        pawn->RemoveBuff<DamageGateBallBuff>();
    }
}

} // namespace virel
