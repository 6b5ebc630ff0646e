#include "game/Core/BoardItems/DamageTrap.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(DamageTrap);

void DamageTrap::Serialize(engine::Archive& archive) {
    archive.Field("_onDamageEffectTemplate", _onDamageEffectTemplate);
    archive.Field("SFX_DamageTile", SFX_DamageTile);
}

void DamageTrap::Init(TilePos mapPos) {
    ActivatableTileBase::Init(mapPos);
    if (!kestrel::Service<BoardManager>::IsValid()) {
        return;
    }
    BoardManager* board = kestrel::Service<BoardManager>::Instance();
    Unsubscribe();
    _pawnMovedListener = board->OnPawnMoved.Add(this, [this](PawnHandler* pawn, bool usedAbility) {
        OnPawnMoved(pawn, usedAbility);
    });
}

void DamageTrap::OnDestroy() { Unsubscribe(); }

void DamageTrap::Unsubscribe() {
    if (_pawnMovedListener != 0 && kestrel::Service<BoardManager>::IsValid()) {
        kestrel::Service<BoardManager>::Instance()->OnPawnMoved.Remove(_pawnMovedListener);
    }
    _pawnMovedListener = 0;
}

void DamageTrap::OnPawnMoved(PawnHandler* pawn, bool usedAbility) {
    if (pawn != nullptr && pawn->MapPos() == MapPos() && pawn->PawnTeam == Team::Team2) {
        Activate(pawn);
    }
}

void DamageTrap::Activate(PawnHandler* pawn) {
    // Spent at once: its object lives to the end of the frame, and a later move in that frame must not fire it again.
    Unsubscribe();
    SFX_DamageTile.Post(pawn->gameObject());
    DamageVFX(pawn->transform()->position());
    pawn->SetHP(pawn->HP() - 1);
    if (kestrel::Service<BoardManager>::IsValid()) {
        kestrel::Service<BoardManager>::Instance()->RemoveActivatableTileFromBoard(this, 0.0f);
    }
}

void DamageTrap::DamageVFX(WorldPos position) {
    if (!_onDamageEffectTemplate.empty()) {
        engine::Templates::Instantiate(_onDamageEffectTemplate, position, glm::quat(1, 0, 0, 0));
    }
}

} // namespace virel
