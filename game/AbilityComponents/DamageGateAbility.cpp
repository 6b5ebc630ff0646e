#include "game/AbilityComponents/DamageGateAbility.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "game/Core/BoardItems/DamageGatePillar.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(DamageGateAbility);

namespace {

const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}

glm::vec3 WorldOf(TilePos tile) { return glm::vec3(static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.y)); }

} // namespace

void DamageGateAbility::Serialize(engine::Archive& archive) {
    ToggleableAbilityComponent::Serialize(archive);
    archive.Field("_range", _range);
    archive.Field("_damagePillarTemplate", _damagePillarTemplate);
    archive.Field("_waitSummonAnimSeconds", _waitSummonAnimSeconds);
    archive.Field("_useAbilityStart", _useAbilityStart);
    archive.Field("_summonGateSFX", _summonGateSFX);
    archive.Field("_altSummonSFX", _altSummonSFX);
    archive.Field("_unsummonGateSFX", _unsummonGateSFX);
    archive.Field("_unsummonAtEndOfTurn", _unsummonAtEndOfTurn);
    archive.Field("_turnsBetweenUsage", _turnsBetweenUsage);
}

void DamageGateAbility::Init(PawnHandler* pawnHandler) {
    ToggleableAbilityComponent::Init(pawnHandler);
    if (!_damagePillarInstance && !_damagePillarTemplate.empty()) {
        _damagePillarInstance =
            engine::Templates::Instantiate(_damagePillarTemplate, WorldOf(BoardManager::InvalidMapPos), kNoRotation);
        if (_damagePillarInstance) {
            _instancePillar = _damagePillarInstance->GetComponent<DamageGatePillar>();
            if (!_instancePillar) {
                VirelLog::Error("DamageGateAbility: the template '" + _damagePillarTemplate + "' carries no damage pillar");
            }
            _damagePillarInstance->SetActive(false);
        }
    }
    if (_instancePillar) {
        _instancePillar->SetOwningPawn(pawnHandler);
        _instancePillar->SetMapPos(BoardManager::InvalidMapPos);
    }
    _damagePillarInstanceMapPos = BoardManager::InvalidMapPos;
    if (BoardManager* board = Board()) {
        board->OnSnapShotApplied.Remove(_snapshotListener);
        _snapshotListener = board->OnSnapShotApplied.Add(this, [this] { OnSnapShotApplied(); });
    }
    if (kestrel::Service<TeamManager>::IsValid()) {
        TeamManager* teams = kestrel::Service<TeamManager>::Instance();
        teams->OnPawnKOComplete.Remove(_koListener);
        _koListener = teams->OnPawnKOComplete.Add(this, [this](PawnHandler* pawn) { OnPawnKOComplete(pawn); });
    }
    if (pawnHandler != nullptr && pawnHandler->PawnTeam == Team::Team2 && kestrel::Service<MatchManager>::IsValid()) {
        if (const LevelData* level = kestrel::Service<MatchManager>::Instance()->CurrentLevel()) {
            _priorityTargets = level->PriorityTargetTiles;
        }
    }
    SubscribeTurnEnd();
}

void DamageGateAbility::OnEnable() { SubscribeTurnEnd(); }

void DamageGateAbility::OnDisable() { UnsubscribeTurnEnd(); }

void DamageGateAbility::SubscribeTurnEnd() {
    if (_turnEndedListener != 0 || !kestrel::Service<MatchManager>::IsValid()) {
        return;
    }
    _turnEndedListener =
        kestrel::Service<MatchManager>::Instance()->OnTeamTurnEnded.Add(this, [this](Team team) { OnTeamTurnEnded(team); });
}

void DamageGateAbility::UnsubscribeTurnEnd() {
    if (_turnEndedListener != 0 && kestrel::Service<MatchManager>::IsValid()) {
        kestrel::Service<MatchManager>::Instance()->OnTeamTurnEnded.Remove(_turnEndedListener);
    }
    _turnEndedListener = 0;
}

void DamageGateAbility::OnDestroy() {
    ToggleableAbilityComponent::OnDestroy();
    UnsubscribeTurnEnd();
    if (_summoning) {
        _summoning = false;
        if (BoardManager* board = Board()) {
            board->StopMovementOnBoardInProgress();
        }
    }
    if (BoardManager* board = Board()) {
        board->OnSnapShotApplied.Remove(_snapshotListener);
    }
    if (kestrel::Service<TeamManager>::IsValid()) {
        kestrel::Service<TeamManager>::Instance()->OnPawnKOComplete.Remove(_koListener);
    }
    _snapshotListener = 0;
    _koListener = 0;
    // An unloading scene takes the pillar with it.
    const engine::Scene* scene = gameObject()->scene();
    if (scene != nullptr && scene->isLoaded() && _damagePillarInstance) {
        engine::Object::Destroy(_damagePillarInstance.get());
    }
}

bool DamageGateAbility::PillarShown() const { return _damagePillarInstance && _damagePillarInstance->activeSelf(); }

bool DamageGateAbility::PillarCanBeSummoned(TilePos tile) {
    const BoardManager* board = Board();
    if (board == nullptr || tile.x < 0 || tile.x >= BoardManager::BOARD_SIZE || tile.y < 0 ||
        tile.y >= BoardManager::BOARD_SIZE) {
        return false;
    }
    return board->GetDynamicItemsOnPos(tile).empty() && tile != board->DamagePillarMapPos &&
           board->GetBoardMovableStateForTile(tile) != BoardMovableState::StaticBlocked;
}

void DamageGateAbility::FillCandidates(TilePos from, std::vector<TilePos>& out) const {
    out.clear();
    const int last = BoardManager::BOARD_SIZE - 1;
    for (int x = std::max(0, from.x - _range); x <= std::min(last, from.x + _range); ++x) {
        for (int y = std::max(0, from.y - _range); y <= std::min(last, from.y + _range); ++y) {
            if (PillarCanBeSummoned({x, y})) {
                out.push_back({x, y});
            }
        }
    }
}

const std::vector<TilePos>& DamageGateAbility::GetTargets(TilePos fromPosition) {
    FillCandidates(fromPosition, _availableTiles);
    return _availableTiles;
}

std::vector<TilePos> DamageGateAbility::GetTargets(const AIBoardState& state, int actingPawnIndex) {
    std::vector<TilePos> targets;
    const AIBoardState::PawnList& pawns = state.PawnStates();
    if (state.SummonAbilityUsed || _turnsSinceUsed < _turnsBetweenUsage || actingPawnIndex < 0 ||
        actingPawnIndex >= static_cast<int>(pawns.size())) {
        return targets;
    }
    FillCandidates(pawns[static_cast<std::size_t>(actingPawnIndex)].MapPos, targets);
    std::erase_if(targets, [this](TilePos tile) {
        return std::find(_priorityTargets.begin(), _priorityTargets.end(), tile) == _priorityTargets.end();
    });
    return targets;
}

AIBoardState DamageGateAbility::ProcessAIBoardState(const AIBoardState& boardState, TilePos /*target*/,
                                                    int actionTakerIndex) {
    AIBoardState next = boardState;
    next.SummonAbilityUsed = true;
    // The summon costs what the real one does, or the plan would spend the points twice.
    if (actionTakerIndex >= 0 && actionTakerIndex < static_cast<int>(next.PawnStates().size())) {
        AIPawnState& actor = next.EditPawnStates()[static_cast<std::size_t>(actionTakerIndex)];
        const PawnHandler* pawn = actor.PawnInstance;
        if (pawn == nullptr || !pawn->HasInfiniteAP()) {
            actor.AP = std::max(0, actor.AP - APCost());
        }
    }
    return next;
}

void DamageGateAbility::OnToggleChanged() {
    PawnHandler* pawn = Pawn();
    BoardManager* board = Board();
    if (!IsToggledOn() || pawn == nullptr || pawn->PawnTeam != Team::Team1 || board == nullptr) {
        return;
    }
    board->ClearAllTileHighlights();
    board->HighlightAbilityTiles(GetTargets(pawn->MapPos()),
                                 [this](TilePos tile) { StartCoroutine(ExecuteWithTarget(tile)); });
}

engine::Routine DamageGateAbility::ExecuteWithTarget(TilePos target) {
    engine::Routine summon = SummonRoutine(target);
    co_await std::move(summon);
}

engine::Routine DamageGateAbility::SummonRoutine(TilePos target) {
    PawnHandler* pawn = Pawn();
    BoardManager* board = Board();
    if (pawn == nullptr || board == nullptr || _summoning) {
        co_return;
    }
    if (!PillarCanBeSummoned(target) || pawn->AP() < APCost() || !_instancePillar) {
        VirelLog::Warn("DamageGateAbility: no pillar can be summoned on " + ToText(target));
        ToggleOffSilently();
        co_return;
    }
    board->PushNewUndoSnapShot();
    board->SetMovementOnBoardInProgress(pawn);
    _summoning = true;
    _useAbilityStart.Post(pawn->gameObject());
    pawn->TriggerAbilitySummon();
    pawn->SetAP(pawn->AP() - APCost());
    PlaceDamagePillar(target, false);
    co_await engine::WaitForSeconds{_waitSummonAnimSeconds};
    _summoning = false;
    if (BoardManager* live = Board()) {
        live->StopMovementOnBoardInProgress();
    }
    ToggleOffSilently();
}

void DamageGateAbility::PlaceDamagePillar(TilePos target, bool useAltSFX) {
    DamageGatePillar* pillar = _instancePillar.get();
    if (pillar == nullptr) {
        return;
    }
    if (PillarShown()) {
        pillar->PulseVfx();
    } else {
        _damagePillarInstance->SetActive(true);
    }
    _turnsSinceUsed = 0;
    if (PawnHandler* pawn = Pawn()) {
        pawn->AbilityStateChanged(true);
    }
    (useAltSFX ? _altSummonSFX : _summonGateSFX).Post(_damagePillarInstance.get());
    _damagePillarInstanceMapPos = target;
    pillar->SetMapPos(target);
    if (BoardManager* board = Board()) {
        board->DamagePillarMapPos = target;
        // Movement fills and cached predictions were made without the pillar there.
        board->NotifyBoardChanged();
    }
    _damagePillarInstance->transform()->SetPosition(WorldOf(target));
    pillar->PulseVfx();
}

void DamageGateAbility::UnsummonDamagePillar() {
    DamageGatePillar* pillar = _instancePillar.get();
    if (pillar == nullptr) {
        return;
    }
    if (PillarShown()) {
        pillar->PulseVfx();
    }
    _damagePillarInstance->SetActive(false);
    _damagePillarInstance->transform()->SetPosition(WorldOf(BoardManager::InvalidMapPos));
    _damagePillarInstanceMapPos = BoardManager::InvalidMapPos;
    pillar->SetMapPos(BoardManager::InvalidMapPos);
    if (BoardManager* board = Board()) {
        board->DamagePillarMapPos = BoardManager::InvalidMapPos;
        board->NotifyBoardChanged();
    }
    if (PawnHandler* pawn = Pawn()) {
        pawn->AbilityStateChanged(false);
    }
    _unsummonGateSFX.Post(_damagePillarInstance.get());
}

void DamageGateAbility::OnTeamTurnEnded(Team team) {
    if (_unsummonAtEndOfTurn && PillarShown()) {
        UnsummonDamagePillar();
    }
    PawnHandler* pawn = Pawn();
    if (pawn != nullptr && team != pawn->PawnTeam) {
        ++_turnsSinceUsed;
    }
}

void DamageGateAbility::OnPawnKOComplete(PawnHandler* pawn) {
    if (pawn != nullptr && pawn == Pawn() && PillarShown()) {
        UnsummonDamagePillar();
    }
}

void DamageGateAbility::OnSnapShotApplied() {
    const BoardManager* board = Board();
    if (board == nullptr) {
        return;
    }
    const TilePos restored = board->DamagePillarMapPos;
    if (restored != BoardManager::InvalidMapPos) {
        if (!PillarShown() || _damagePillarInstanceMapPos != restored) {
            PlaceDamagePillar(restored, true);
        }
    } else if (PillarShown()) {
        UnsummonDamagePillar();
    }
}

} // namespace virel
