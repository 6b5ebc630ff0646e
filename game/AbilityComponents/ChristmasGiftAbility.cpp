#include "game/AbilityComponents/ChristmasGiftAbility.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/ActivatableTileBase.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChristmasGiftAbility);

namespace {

BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}

} // namespace

void ChristmasGiftAbility::Serialize(engine::Archive& archive) {
    ToggleableAbilityComponent::Serialize(archive);
    archive.Field("_range", _range);
    archive.Field("_maxPresents", _maxPresents);
    archive.Field("_animationDuration", _animationDuration);
    archive.Field("_placePresent_sfx", _placePresent_sfx);
}

void ChristmasGiftAbility::Init(PawnHandler* pawnHandler) {
    ToggleableAbilityComponent::Init(pawnHandler);
    Unsubscribe();
    _presentRemovedListener = AbilityEvents::PresentRemoved.Add(this, [this](TilePos tile) { OnPresentRemoved(tile); });
}

void ChristmasGiftAbility::OnDestroy() {
    ToggleableAbilityComponent::OnDestroy();
    Unsubscribe();
    if (_placing) {
        _placing = false;
        if (BoardManager* board = Board()) {
            board->StopMovementOnBoardInProgress();
        }
    }
}

void ChristmasGiftAbility::Unsubscribe() {
    if (_presentRemovedListener != 0) {
        AbilityEvents::PresentRemoved.Remove(_presentRemovedListener);
    }
    _presentRemovedListener = 0;
}

bool ChristmasGiftAbility::CanToggleOn() {
    return static_cast<int>(_activePresents.size()) < _maxPresents && ToggleableAbilityComponent::CanToggleOn();
}

void ChristmasGiftAbility::OnToggleChanged() {
    PawnHandler* pawn = Pawn();
    BoardManager* board = Board();
    if (!IsToggledOn() || pawn == nullptr || board == nullptr) {
        return;
    }
    pawn->NotifyAbilityToggled(true);
    board->ClearAllTileHighlights();
    board->HighlightAbilityTiles(GetTargets(pawn->MapPos()), [this](TilePos tile) { OnAbilityTilePicked(tile); });
}

const std::vector<TilePos>& ChristmasGiftAbility::GetTargets(TilePos fromPosition) {
    _availableTiles.clear();
    const int last = BoardManager::BOARD_SIZE - 1;
    for (int x = std::max(0, fromPosition.x - _range); x <= std::min(last, fromPosition.x + _range); ++x) {
        for (int y = std::max(0, fromPosition.y - _range); y <= std::min(last, fromPosition.y + _range); ++y) {
            if (ValidTarget({x, y})) {
                _availableTiles.push_back({x, y});
            }
        }
    }
    return _availableTiles;
}

bool ChristmasGiftAbility::ValidTarget(TilePos tile) const {
    const BoardManager* board = Board();
    if (board == nullptr || tile.x < 0 || tile.x >= BoardManager::BOARD_SIZE || tile.y < 0 ||
        tile.y >= BoardManager::BOARD_SIZE) {
        return false;
    }
    if (board->GetBoardMovableStateForTile(tile) != BoardMovableState::Movable) {
        return false;
    }
    if (board->GetBallOnMapPos(tile) != nullptr || board->DoesTileHavePresent(tile)) {
        return false;
    }
    // The board takes one acting tile per tile, and no pawn can stand on the pillar to open it.
    ActivatableTileBase* other = nullptr;
    return !board->TryGetActivatableTile(tile, other) && tile != board->DamagePillarMapPos;
}

void ChristmasGiftAbility::OnAbilityTilePicked(TilePos target) { StartCoroutine(ExecuteOnTargetTile(target)); }

engine::Routine ChristmasGiftAbility::ExecuteOnTargetTile(TilePos target) {
    PawnHandler* pawn = Pawn();
    BoardManager* board = Board();
    if (pawn == nullptr || board == nullptr || _placing) {
        co_return;
    }
    if (!ValidTarget(target) || pawn->AP() < APCost() || static_cast<int>(_activePresents.size()) >= _maxPresents) {
        VirelLog::Warn("ChristmasGiftAbility: no present can be placed on " + ToText(target));
        ToggleOffSilently();
        co_return;
    }
    board->PushNewUndoSnapShot();
    board->SetMovementOnBoardInProgress(pawn);
    _placing = true;
    ToggleOffSilently();
    pawn->SetAP(pawn->AP() - APCost());
    if (ActivatableTileBase* present = board->AddChristmasPresentToTile(target)) {
        _placePresent_sfx.Post(present->gameObject());
        _activePresents.push_back(target);
    }
    pawn->TriggerAbilitySummon();
    co_await engine::WaitForSeconds{_animationDuration};
    _placing = false;
    if (BoardManager* live = Board()) {
        live->StopMovementOnBoardInProgress();
    }
}

void ChristmasGiftAbility::OnPresentRemoved(TilePos tile) {
    auto it = std::find(_activePresents.begin(), _activePresents.end(), tile);
    if (it != _activePresents.end()) {
        _activePresents.erase(it);
    }
}

} // namespace virel
