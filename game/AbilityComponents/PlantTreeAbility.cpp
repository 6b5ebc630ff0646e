#include "game/AbilityComponents/PlantTreeAbility.h"

#include <algorithm>
#include <cstdlib>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/AbilityComponents/TetherVFX.h"
#include "game/AbilityComponents/TreeVFX.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/ManagerHelpers/PawnMovementCalculationHelper.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PlantTreeAbility);

namespace {

const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);
constexpr float kUnsummonEffectLifetime = 1.0f;
constexpr float kBuffEffectLifetime = 2.0f;
constexpr float kTetherHeight = 1.0f;

BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}

bool OnBoard(TilePos tile) {
    return tile.x >= 0 && tile.x < BoardManager::BOARD_SIZE && tile.y >= 0 && tile.y < BoardManager::BOARD_SIZE;
}

} // namespace

void PlantTreeAbility::Serialize(engine::Archive& archive) {
    ToggleableAbilityComponent::Serialize(archive);
    archive.Field("_range", _range);
    archive.Field("_APBuff", _APBuff);
    archive.Field("_treeTemplate", _treeTemplate);
    archive.Field("_tetherTemplate", _tetherTemplate);
    archive.Field("_APBuffvfxTemplate", _APBuffvfxTemplate);
    archive.Field("_unsummonTreeVfx", _unsummonTreeVfx);
    archive.Field("_seedVfx", _seedVfx);
    archive.Field("_plantingPulseVfx", _plantingPulseVfx);
    archive.Field("_useAbilityStart", _useAbilityStart);
    archive.Field("_summonTreeSfx", _summonTreeSfx);
    archive.Field("_unsummonTreeSfx", _unsummonTreeSfx);
    archive.Field("_buffAppliedSfx", _buffAppliedSfx);
    archive.Field("_treePulseSfx", _treePulseSfx);
    if (archive.IsReading() && (_range < 0 || _range >= BoardManager::BOARD_SIZE)) {
        VirelLog::Error("PlantTreeAbility: _range " + std::to_string(_range) + " is outside 0..7; 1 is used");
        _range = 1;
    }
}

void PlantTreeAbility::Init(PawnHandler* pawnHandler) {
    Unsubscribe();
    ToggleableAbilityComponent::Init(pawnHandler);
    if (!_treeInstance && !_treeTemplate.empty()) {
        _treeInstance = engine::Templates::Instantiate(_treeTemplate, glm::vec3(0.0f), kNoRotation);
        if (engine::GameObject* tree = _treeInstance.get()) {
            _treeVFX = tree->GetComponentInChildren<TreeVFX>(true);
            tree->SetActive(false);
        }
    }
    _treeMapPos = BoardManager::InvalidMapPos;
    if (pawnHandler == nullptr) {
        return;
    }
    if (!_seedInstance && !_seedVfx.empty()) {
        engine::Transform* joint = pawnHandler->transform()->Find(
            pawnHandler->PawnTeam == Team::Team2 ? SEED_TARGET_PATH_BOSS : SEED_TARGET_PATH);
        if (joint == nullptr) {
            // Skins without that rig hold the seed at the skin (or the pawn) itself.
            engine::GameObject* skin = pawnHandler->Skin();
            joint = skin != nullptr ? skin->transform() : pawnHandler->transform();
        }
        _seedInstance = engine::Templates::Instantiate(_seedVfx, joint->position(), kNoRotation, joint);
        if (engine::GameObject* seed = _seedInstance.get()) {
            seed->SetActive(false);
        }
    }
    if (pawnHandler->PawnTeam == Team::Team2) {
        ReadPriorityTargets();
    }
    if (BoardManager* board = Board()) {
        board->OnSnapShotApplied.Add(this, [this] { OnSnapshotApplied(); });
        board->OnPawnMoved.Add(this, [this](PawnHandler* pawn, bool) { OnPawnMoved(pawn); });
        _subscribedBoard = board;
    }
    if (kestrel::Service<MatchManager>::IsValid()) {
        MatchManager* match = kestrel::Service<MatchManager>::Instance();
        match->OnTeamTurnStarted.Add(this, [this](Team team, bool, bool loaded) { OnTurnStarted(team, loaded); });
        _subscribedMatch = match;
    }
    if (kestrel::Service<TeamManager>::IsValid()) {
        TeamManager* teams = kestrel::Service<TeamManager>::Instance();
        teams->OnPawnKOComplete.Add(this, [this](PawnHandler* pawn) { OnPawnKOd(pawn); });
        _subscribedTeams = teams;
    }
}

void PlantTreeAbility::ReadPriorityTargets() {
    if (kestrel::Service<MatchManager>::IsValid()) {
        if (const LevelData* level = kestrel::Service<MatchManager>::Instance()->CurrentLevel()) {
            _priorityTargets = level->PriorityTargetTiles;
        }
    }
}

void PlantTreeAbility::Unsubscribe() {
    if (auto* board = dynamic_cast<BoardManager*>(_subscribedBoard.get())) {
        board->OnSnapShotApplied.RemoveAll(this);
        board->OnPawnMoved.RemoveAll(this);
    }
    if (auto* match = dynamic_cast<MatchManager*>(_subscribedMatch.get())) {
        match->OnTeamTurnStarted.RemoveAll(this);
    }
    if (auto* teams = dynamic_cast<TeamManager*>(_subscribedTeams.get())) {
        teams->OnPawnKOComplete.RemoveAll(this);
    }
    _subscribedBoard.reset();
    _subscribedMatch.reset();
    _subscribedTeams.reset();
}

void PlantTreeAbility::OnDestroy() {
    ToggleableAbilityComponent::OnDestroy();
    Unsubscribe();
    // The tree and the tethers have no parent: they go with the ability that made them.
    for (const Tether& tether : _activeTethers) {
        if (engine::GameObject* effect = tether.second.get()) {
            engine::Object::Destroy(effect);
        }
    }
    _activeTethers.clear();
    if (engine::GameObject* tree = _treeInstance.get()) {
        engine::Object::Destroy(tree);
    }
}

bool PlantTreeAbility::TreeShown() const { return _treeMapPos != BoardManager::InvalidMapPos; }

bool PlantTreeAbility::TreeCanBeSummoned(TilePos tile) const {
    const BoardManager* board = Board();
    return board != nullptr && OnBoard(tile) && board->GetDynamicItemsOnPos(tile).empty() && tile != _treeMapPos &&
           board->GetBoardMovableStateForTile(tile) == BoardMovableState::Movable;
}

const std::vector<TilePos>& PlantTreeAbility::GetTargets(TilePos fromPosition) {
    _availableTiles.clear();
    for (int x = std::max(0, fromPosition.x - _range); x <= std::min(7, fromPosition.x + _range); ++x) {
        for (int y = std::max(0, fromPosition.y - _range); y <= std::min(7, fromPosition.y + _range); ++y) {
            if (TreeCanBeSummoned({x, y})) {
                _availableTiles.emplace_back(x, y);
            }
        }
    }
    return _availableTiles;
}

std::vector<TilePos> PlantTreeAbility::GetTargets(const AIBoardState& state, int actingPawnIndex) {
    if (state.SummonAbilityUsed) {
        return {};
    }
    const AIBoardState::PawnList& pawns = state.PawnStates();
    if (actingPawnIndex < 0 || actingPawnIndex >= static_cast<int>(pawns.size())) {
        VirelLog::Error("PlantTreeAbility: no simulated pawn " + std::to_string(actingPawnIndex));
        return {};
    }
    if (_priorityTargets.empty()) {
        ReadPriorityTargets();
    }
    std::vector<TilePos> tiles = GetTargets(pawns[static_cast<std::size_t>(actingPawnIndex)].MapPos);
    std::erase_if(tiles, [this](TilePos tile) { return !AIPriorityTarget(tile); });
    return tiles;
}

AIBoardState PlantTreeAbility::ProcessAIBoardState(const AIBoardState& boardState, TilePos /*target*/,
                                                   int /*actionTakerIndex*/) {
    AIBoardState next = boardState;
    next.SummonAbilityUsed = true;
    return next;
}

bool PlantTreeAbility::AIPriorityTarget(TilePos tile) const {
    return std::find(_priorityTargets.begin(), _priorityTargets.end(), tile) != _priorityTargets.end();
}

void PlantTreeAbility::OnToggleChanged() {
    PawnHandler* pawn = Pawn();
    BoardManager* board = Board();
    if (!IsToggledOn() || pawn == nullptr || board == nullptr || pawn->PawnTeam != Team::Team1) {
        return;
    }
    board->ClearAllTileHighlights();
    engine::Ref<PlantTreeAbility> self(this);
    board->HighlightAbilityTiles(GetTargets(pawn->MapPos()), [self](TilePos tile) {
        if (PlantTreeAbility* ability = self.get()) {
            ability->OnAbilityTilePicked(tile);
        }
    });
}

bool PlantTreeAbility::CanPlantOn(TilePos target) const {
    const PawnHandler* pawn = Pawn();
    if (pawn == nullptr || Board() == nullptr) {
        VirelLog::Error("PlantTreeAbility: planting needs its pawn and the board");
        return false;
    }
    if (pawn->AP() < APCost()) {
        VirelLog::Error("PlantTreeAbility: not enough action points to plant");
        return false;
    }
    const TilePos from = pawn->MapPos();
    const bool inSquare = std::abs(target.x - from.x) <= _range && std::abs(target.y - from.y) <= _range;
    if (!inSquare || !TreeCanBeSummoned(target)) {
        VirelLog::Error("PlantTreeAbility: a tree cannot be planted on " + ToText(target));
        return false;
    }
    return true;
}

void PlantTreeAbility::OnAbilityTilePicked(TilePos target) {
    if (!IsToggledOn() || !CanPlantOn(target)) {
        return;
    }
    StartCoroutine(PlantingRoutine(target));
}

engine::Routine PlantTreeAbility::ExecuteWithTarget(TilePos target) {
    if (!CanPlantOn(target)) {
        co_return;
    }
    engine::Coroutine planting = StartCoroutine(PlantingRoutine(target));
    if (planting.IsRunning()) {
        co_await planting;
    }
}

engine::Routine PlantTreeAbility::PlantingRoutine(TilePos target) {
    engine::Ref<PawnHandler> pawn(Pawn());
    BoardManager* board = Board();
    if (!pawn || board == nullptr) {
        co_return;
    }
    board->SetMovementOnBoardInProgress(pawn.get());
    board->PushNewUndoSnapShot();
    pawn->SetAP(pawn->AP() - APCost());
    ToggleOffSilently();

    _useAbilityStart.Post(pawn->gameObject());
    engine::Routine seed = pawn->PlantSeed(_seedInstance.get(), _plantingPulseVfx);
    co_await std::move(seed);
    PlantTree(target);
    co_await engine::NextFrame{};
    if (BoardManager* still = Board()) {
        still->StopMovementOnBoardInProgress();
    }
}

void PlantTreeAbility::PlantTree(TilePos target) {
    BoardManager* board = Board();
    if (board == nullptr || !OnBoard(target)) {
        VirelLog::Error("PlantTreeAbility: no tree can stand on " + ToText(target));
        return;
    }
    if (TreeShown()) {
        UnsummonTree();
    }
    // A record that puts the tree under a pawn is corrupt: the pawn keeps its tile.
    if (board->GetPawnOnMapPos(target) != nullptr) {
        VirelLog::Error("PlantTreeAbility: a pawn stands on the tree's tile " + ToText(target) + "; no tree is planted");
        board->SetTreeMapPos(BoardManager::InvalidMapPos);
        return;
    }
    board->SetTreeMapPos(target);
    _treeMapPos = target;
    if (engine::GameObject* tree = _treeInstance.get()) {
        tree->transform()->SetPosition(BoardManager::GetWorldPosFromMapPos(target));
        tree->SetActive(true);
    }
    board->RegisterObstacle(target);
    FindAllAdjacentTeammatesAndUpdate();
    _summonTreeSfx.Post(_treeInstance ? _treeInstance.get() : gameObject());
}

void PlantTreeAbility::UnsummonTree() {
    RemoveAllTethers();
    BoardManager* board = Board();
    if (board != nullptr) {
        board->SetTreeMapPos(BoardManager::InvalidMapPos);
        if (OnBoard(_treeMapPos)) {
            // A restore may already have put a pawn back on the tree's tile: free the
            // obstacle's hold on it without taking the pawn's.
            const BoardMovableState state = board->GetBoardMovableStateForTile(_treeMapPos);
            const bool force = state == BoardMovableState::DynamicBlocked || state == BoardMovableState::Movable;
            board->DeRegisterObstacle(_treeMapPos, force);
        }
    }
    engine::GameObject* tree = _treeInstance.get();
    _unsummonTreeSfx.Post(tree != nullptr ? tree : gameObject());
    _treeMapPos = BoardManager::InvalidMapPos;
    if (tree != nullptr) {
        tree->SetActive(false);
        if (!_unsummonTreeVfx.empty()) {
            if (engine::GameObject* effect =
                    engine::Templates::Instantiate(_unsummonTreeVfx, tree->transform()->position(), kNoRotation)) {
                engine::Object::Destroy(effect, kUnsummonEffectLifetime);
            }
        }
    }
}

void PlantTreeAbility::RemoveAllTethers() {
    for (const Tether& tether : _activeTethers) {
        if (engine::GameObject* effect = tether.second.get()) {
            engine::Object::Destroy(effect);
        }
    }
    _activeTethers.clear();
}

void PlantTreeAbility::FindAllAdjacentTeammatesAndUpdate() {
    const PawnHandler* planter = Pawn();
    const BoardManager* board = Board();
    std::vector<PawnHandler*> candidates;
    if (planter != nullptr && board != nullptr && TreeShown()) {
        for (const TilePos& d : PawnMovementCalculationHelper::CardinalDirections) {
            if (!board->IsDirectionTraversable(_treeMapPos, d)) {
                continue;
            }
            PawnHandler* standing = board->GetPawnOnMapPos(_treeMapPos + d);
            if (standing != nullptr && standing->PawnTeam == planter->PawnTeam) {
                candidates.push_back(standing);
            }
        }
    }

    _pawnsToRemove.clear();
    for (const Tether& tether : _activeTethers) {
        PawnHandler* pawn = tether.first.get();
        if (pawn == nullptr || std::find(candidates.begin(), candidates.end(), pawn) == candidates.end()) {
            _pawnsToRemove.push_back(tether.first);
            if (engine::GameObject* effect = tether.second.get()) {
                engine::Object::Destroy(effect);
            }
        }
    }
    std::erase_if(_activeTethers, [this](const Tether& tether) {
        return std::any_of(_pawnsToRemove.begin(), _pawnsToRemove.end(),
                           [&tether](const engine::Ref<PawnHandler>& gone) {
                               return gone.RawUnchecked() == tether.first.RawUnchecked();
                           });
    });
    _pawnsToRemove.clear();

    for (PawnHandler* pawn : candidates) {
        const bool tethered = std::any_of(_activeTethers.begin(), _activeTethers.end(),
                                          [pawn](const Tether& tether) { return tether.first.get() == pawn; });
        if (tethered) {
            continue;
        }
        engine::GameObject* effect = nullptr;
        if (!_tetherTemplate.empty()) {
            const glm::vec3 at = BoardManager::GetWorldPosFromMapPos(_treeMapPos) + glm::vec3(0.0f, kTetherHeight, 0.0f);
            effect = engine::Templates::Instantiate(_tetherTemplate, at, kNoRotation);
            if (effect != nullptr) {
                if (auto* tether = effect->GetComponentInChildren<TetherVFX>(true)) {
                    engine::Transform* treeTransform = _treeInstance ? _treeInstance->transform() : transform();
                    tether->Init(treeTransform, pawn->transform());
                }
            }
        }
        _activeTethers.emplace_back(engine::Ref<PawnHandler>(pawn), engine::Ref<engine::GameObject>(effect));
    }
}

void PlantTreeAbility::OnSnapshotApplied() {
    const BoardManager* board = Board();
    if (board == nullptr) {
        return;
    }
    const TilePos tile = board->TreeMapPos();
    if (tile != BoardManager::InvalidMapPos) {
        if (TreeShown() && _treeMapPos == tile) {
            FindAllAdjacentTeammatesAndUpdate();
        } else {
            PlantTree(tile);
        }
    } else if (TreeShown()) {
        UnsummonTree();
    }
}

void PlantTreeAbility::OnPawnMoved(PawnHandler* pawn) {
    const PawnHandler* planter = Pawn();
    if (TreeShown() && pawn != nullptr && planter != nullptr && pawn->PawnTeam == planter->PawnTeam) {
        FindAllAdjacentTeammatesAndUpdate();
    }
}

void PlantTreeAbility::OnTurnStarted(Team team, bool matchLoaded) {
    const PawnHandler* planter = Pawn();
    if (planter != nullptr && team == planter->PawnTeam && TreeShown() && !matchLoaded) {
        StartCoroutine(ExpendTree());
    }
}

void PlantTreeAbility::OnPawnKOd(PawnHandler* pawn) {
    if (!TreeShown()) {
        return;
    }
    if (pawn == Pawn()) {
        UnsummonTree();
    } else {
        // A knocked-out team-mate left its tile: it is no longer beside the tree.
        FindAllAdjacentTeammatesAndUpdate();
    }
}

engine::Routine PlantTreeAbility::ExpendTree() {
    engine::Ref<PawnHandler> planter(Pawn());
    BoardManager* board = Board();
    if (!planter || board == nullptr) {
        co_return;
    }
    board->SetMovementOnBoardInProgress(planter.get());
    engine::GameObject* tree = _treeInstance.get();
    _treePulseSfx.Post(tree != nullptr ? tree : gameObject());
    if (TreeVFX* vfx = _treeVFX.get()) {
        vfx->PulseWave();
        float waited = 0.0f;
        while (_treeVFX && _treeVFX->WaitingForPulse() && waited < kMaxPulseWait) {
            co_await engine::NextFrame{};
            waited += engine::Time::deltaTime();
        }
        if (_treeVFX && _treeVFX->WaitingForPulse()) {
            VirelLog::Warn("PlantTreeAbility: the tree's pulse never reported its end");
            _treeVFX->NotifyPulse();
        }
    }
    for (const Tether& tether : std::vector<Tether>(_activeTethers)) {
        PawnHandler* pawn = tether.first.get();
        if (pawn == nullptr) {
            continue;
        }
        pawn->SetAP(pawn->AP() + _APBuff);
        if (!_APBuffvfxTemplate.empty()) {
            if (engine::GameObject* effect =
                    engine::Templates::Instantiate(_APBuffvfxTemplate, pawn->transform()->position(), kNoRotation)) {
                engine::Object::Destroy(effect, kBuffEffectLifetime);
            }
        }
        _buffAppliedSfx.Post(pawn->gameObject());
    }
    co_await engine::WaitForSeconds{1.0f};
    if (TreeShown()) {
        UnsummonTree();
    }
    if (BoardManager* still = Board()) {
        still->StopMovementOnBoardInProgress();
    }
}

} // namespace virel
