/*
 * Raises a single reusable block on a board tile, where it counts as an obstacle. Init makes the
 * block hidden; toggling the ability on highlights the free tiles, and picking one starts
 * ExecuteWithTarget, which charges the cost, waits for the summon animation and calls PlaceBlock.
 * The block's active flag, its remembered tile and the obstacle on the board describe one state
 * and have to change together, which PlaceBlock and HideBlock take care of. The board also records
 * the block's tile, and after a snapshot is applied the block is moved or hidden to match that
 * record.
 */
#include "game/AbilityComponents/SpawnBlockAbility.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "game/AbilityComponents/AbilityEffects.h"
#include "game/AbilityComponents/MovementOnBoardHold.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SpawnBlockAbility);

const int SpawnBlockAbility::PlayAnimBoolHash = engine::Animator::StringToHash("play");

namespace {

BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}

bool OnBoard(TilePos tile) {
    return tile.x >= 0 && tile.x < BoardManager::BOARD_SIZE && tile.y >= 0 && tile.y < BoardManager::BOARD_SIZE;
}

const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

} // namespace

void SpawnBlockAbility::Serialize(engine::Archive& archive) {
    ToggleableAbilityComponent::Serialize(archive);
    archive.Field("_blockTemplate", _blockTemplate);
    archive.Field("_spawnVFX", _spawnVFX);
    archive.Field("_spawnSFX", _spawnSFX);
    archive.Field("_despawnSFX", _despawnSFX);
    archive.Field("_selectSFX", _selectSFX);
    archive.Field("_waitSummonAnimSeconds", _waitSummonAnimSeconds);
    archive.Field("_range", _range);
}

// Can run again: the old subscription, effect and block are removed before new ones are made, so
// none of them is doubled.
void SpawnBlockAbility::Init(PawnHandler* pawnHandler) {
    ToggleableAbilityComponent::Init(pawnHandler);
    if (BoardManager* old = _subscribedBoard.get()) {
        old->OnSnapShotApplied.RemoveAll(this);
    }
    _subscribedBoard = nullptr;
    if (BoardManager* board = Board()) {
        board->OnSnapShotApplied.Add(this, [this] { HandleSnapshotApplied(); });
        _subscribedBoard = board;
    }
    if (engine::GameObject* old = _spawnVFX_instance.get()) {
        engine::Object::Destroy(old);
    }
    _spawnVFX_instance = AbilityEffects::MakeHiddenEffect(_spawnVFX, transform()->position(), transform()->rotation(),
                                                          transform());
    if (engine::GameObject* old = _blockInstance.get()) {
        engine::Object::Destroy(old);
    }
    _blockInstance = nullptr;
    _blockAnimator = nullptr;
    _blockInstanceMapPos = BoardManager::InvalidMapPos;
    if (_blockTemplate.empty()) {
        VirelLog::Error("SpawnBlockAbility: no block template; the ability raises nothing");
        return;
    }
    // Made without a parent, so the block stays on its tile when the pawn walks away. For the same
    // reason OnDestroy has to destroy it explicitly.
    engine::GameObject* block = engine::Templates::Instantiate(_blockTemplate, glm::vec3(0.0f), kNoRotation, nullptr);
    if (block == nullptr) {
        VirelLog::Error("SpawnBlockAbility: the block template '" + _blockTemplate + "' could not be made");
        return;
    }
    _blockInstance = block;
    _blockAnimator = block->GetComponentInChildren<engine::Animator>(true);
    block->SetActive(false);
}

void SpawnBlockAbility::OnDestroy() {
    ToggleableAbilityComponent::OnDestroy();
    // A scene being unloaded takes the board with it: leave the board alone then.
    const engine::Scene* scene = gameObject()->scene();
    if (scene == nullptr || !scene->isLoaded()) {
        return;
    }
    BoardManager* board = _subscribedBoard.get();
    if (board == nullptr || board->IsDestroyPending() || board->gameObject()->IsDestroyPending()) {
        return;
    }
    // Only a shown block has an obstacle on the board, and its tile is freed before the block
    // itself goes.
    if (BlockIsShown() && OnBoard(_blockInstanceMapPos)) {
        board->DeRegisterObstacle(_blockInstanceMapPos, false);
    }
    if (engine::GameObject* block = _blockInstance.get()) {
        engine::Object::Destroy(block);
    }
    board->OnSnapShotApplied.RemoveAll(this);
    _subscribedBoard = nullptr;
}

// The active flag also tells whether an obstacle is registered for the block, so the flag must not
// be changed without the board.
bool SpawnBlockAbility::BlockIsShown() const {
    const engine::GameObject* block = _blockInstance.get();
    return block != nullptr && block->activeSelf();
}

void SpawnBlockAbility::SetPlay(bool play) {
    if (engine::Animator* animator = _blockAnimator.get()) {
        animator->SetBool(PlayAnimBoolHash, play);
    }
}

// Tests a full square around the tile, corners and centre included, cut off at the board's edges:
// from x = 1 with range 2 the scan starts at max(0, -1) = 0. A negative range counts as 0 and
// leaves just the centre tile. The result replaces _availableTiles, which both GetTargets share
// and return as a copy.
template <typename Test>
void SpawnBlockAbility::FillSquare(TilePos from, Test test) {
    _availableTiles.clear();
    const int range = std::max(0, _range);
    for (int x = std::max(0, from.x - range); x <= std::min(BoardManager::BOARD_SIZE - 1, from.x + range); ++x) {
        for (int y = std::max(0, from.y - range); y <= std::min(BoardManager::BOARD_SIZE - 1, from.y + range); ++y) {
            if (test(TilePos{x, y})) {
                _availableTiles.push_back(TilePos{x, y});
            }
        }
    }
}

bool SpawnBlockAbility::BlockCanBePlacedOnTile(TilePos tile) const {
    const BoardManager* board = Board();
    return board != nullptr && OnBoard(tile) &&
           board->GetBoardMovableStateForTile(tile) == BoardMovableState::Movable &&
           board->GetBallOnMapPos(tile) == nullptr;
}

// The live board answers only for what blocks a tile in itself; pawns and balls come from the
// simulated state. Asking for a Movable tile, as the live test does, would refuse a tile that a
// pawn has left in the simulation but still stands on in the match.
bool SpawnBlockAbility::BlockCanBePlacedOnTile(TilePos tile, const AIBoardState& state) const {
    const BoardManager* board = Board();
    if (board == nullptr || !OnBoard(tile)) {
        return false;
    }
    const BoardMovableState live = board->GetBoardMovableStateForTile(tile);
    int pawn = -1;
    return live != BoardMovableState::StaticBlocked && live != BoardMovableState::KoedVirel &&
           !state.TryGetPawnAtPosition(tile, pawn) && !state.AnyBallAtPosition(tile);
}

std::vector<TilePos> SpawnBlockAbility::GetTargets(TilePos fromPosition) {
    FillSquare(fromPosition, [this](TilePos tile) { return BlockCanBePlacedOnTile(tile); });
    return _availableTiles;
}

std::vector<TilePos> SpawnBlockAbility::GetTargets(const AIBoardState& state, int actingPawnIndex) {
    const AIBoardState::PawnList& pawns = state.PawnStates();
    if (actingPawnIndex < 0 || actingPawnIndex >= static_cast<int>(pawns.size())) {
        VirelLog::Error("SpawnBlockAbility.GetTargets: no simulated pawn " + std::to_string(actingPawnIndex));
        // Cleared so that the caller gets an empty list and not the tiles of an earlier search.
        _availableTiles.clear();
        return _availableTiles;
    }
    FillSquare(pawns[actingPawnIndex].MapPos,
               [this, &state](TilePos tile) { return BlockCanBePlacedOnTile(tile, state); });
    return _availableTiles;
}

void SpawnBlockAbility::OnToggleChanged() {
    PawnHandler* user = Pawn();
    BoardManager* board = Board();
    if (!IsToggledOn() || user == nullptr || board == nullptr) {
        return;
    }
    board->ClearAllTileHighlights();
    // The board keeps the callback and may call it after this ability is gone, so it holds a
    // checked reference instead of a bare this.
    engine::Ref<SpawnBlockAbility> self(this);
    board->HighlightAbilityTiles(GetTargets(user->MapPos()), [self](TilePos tile) {
        if (self) {
            self->OnAbilityTilePicked(tile);
        }
    });
}

void SpawnBlockAbility::OnAbilityTilePicked(TilePos tile) {
    // A highlight left over from an earlier toggle must not raise anything.
    if (!IsToggledOn()) {
        return;
    }
    StartCoroutine(ExecuteWithTarget(tile));
}

// Everything is checked before the first change, so a refused target costs nothing. The ability
// and the pawn are held through references because either may be destroyed during the wait.
engine::Routine SpawnBlockAbility::ExecuteWithTarget(TilePos target) {
    engine::Ref<SpawnBlockAbility> self(this);
    engine::Ref<PawnHandler> user(Pawn());
    BoardManager* board = Board();
    if (!user || board == nullptr || !_blockInstance) {
        VirelLog::Error("Spawn block: no pawn, board or block; nothing is raised");
        co_return;
    }
    if (!BlockCanBePlacedOnTile(target)) {
        VirelLog::Error("Spawn block on " + ToText(target) + " refused: the tile is not free");
        co_return;
    }
    // Taken before the points are spent and the block moves, so the snapshot shows the match as it
    // was before the ability.
    board->PushNewUndoSnapShot();
    MovementOnBoardHold hold;
    hold.Hold(user.get());
    user->SetAP(user->AP() - APCost());
    user->TriggerAbilitySummon();
    _selectSFX.Post(user->gameObject());
    // Only the old block's animation changes here; it keeps its tile and its obstacle until
    // PlaceBlock runs after the wait.
    SetPlay(false);
    if (BlockIsShown()) {
        _despawnSFX.Post(_blockInstance.get());
    }

    co_await engine::WaitForSeconds{_waitSummonAnimSeconds};
    // The hold gives the count back if the routine ends here or is stopped mid-wait.
    if (!self || !user || Board() == nullptr) {
        co_return;
    }
    // The tile is tested again because the board may have changed during the wait. The block's own
    // tile is accepted as well: a snapshot applied meanwhile can have put the block on the target,
    // and it must not stand in its own way.
    if (BlockCanBePlacedOnTile(target) || target == _blockInstanceMapPos) {
        PlaceBlock(target);
    } else {
        VirelLog::Error("Spawn block: " + ToText(target) + " was taken during the summon; the block stays");
        // Undoes the SetPlay(false) from before the wait if a block is standing, and leaves a
        // hidden one at false.
        SetPlay(BlockIsShown());
    }
    hold.Release();
    ToggleOffSilently();
}

// Used for a fresh summon and for restoring a snapshot. The old tile has to be freed before the
// remembered one is overwritten: moving from (2, 3) to (4, 3) the other way round would leave an
// obstacle on (2, 3) with no block there.
void SpawnBlockAbility::PlaceBlock(TilePos target) {
    BoardManager* board = Board();
    engine::GameObject* block = _blockInstance.get();
    if (board == nullptr || block == nullptr || !OnBoard(target)) {
        return;
    }
    if (BlockIsShown() && OnBoard(_blockInstanceMapPos)) {
        board->DeRegisterObstacle(_blockInstanceMapPos, true);
    }
    block->transform()->SetPosition(BoardManager::GetWorldPosFromMapPos(target));
    block->SetActive(true);
    SetPlay(true);
    _blockInstanceMapPos = target;
    board->RegisterObstacle(target);
    // Record and remembered tile are now equal, so a snapshot applied with this same record
    // changes nothing.
    board->SpawnedBlockMapPos = target;
    _spawnSFX.Post(block);
    AbilityEffects::PlayAt(_spawnVFX_instance.get(), BoardManager::GetWorldPosFromMapPos(target));
}

// The obstacle goes first, because BlockIsShown() turns false once the block is inactive and the
// tile would then stay blocked. The board's record is not touched: the caller hides the block
// because that record is already invalid.
void SpawnBlockAbility::HideBlock() {
    BoardManager* board = Board();
    if (board != nullptr && BlockIsShown() && OnBoard(_blockInstanceMapPos)) {
        board->DeRegisterObstacle(_blockInstanceMapPos, true);
    }
    if (engine::GameObject* block = _blockInstance.get()) {
        block->SetActive(false);
    }
    _blockInstanceMapPos = BoardManager::InvalidMapPos;
}

// Brings the block in line with the board's record. With the block on (4, 3) and a record of (2,
// 3), PlaceBlock moves it back; with an invalid record a shown block is hidden; when both agree
// nothing happens, so the sound and effect are not played again.
void SpawnBlockAbility::HandleSnapshotApplied() {
    const BoardManager* board = Board();
    if (board == nullptr) {
        return;
    }
    const TilePos recorded = board->SpawnedBlockMapPos;
    if (recorded == BoardManager::InvalidMapPos) {
        if (BlockIsShown()) {
            HideBlock();
        }
    } else if (!BlockIsShown() || _blockInstanceMapPos != recorded) {
        PlaceBlock(recorded);
    }
}

} // namespace virel
