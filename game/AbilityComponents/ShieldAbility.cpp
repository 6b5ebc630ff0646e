/*
 * Keeps a barrier under the pawn that is up during the opposing team's turn and down otherwise, or
 * whenever the pawn is locked. Init builds it from a template and switches it off;
 * TurnStartFxRoutine then sets its state for the team whose turn begins, turning it toward a
 * threat before raising it. Match start, and an Init in the middle of an opposing turn, start the
 * same routine. A subclass can also share the shield with adjacent pawns, which take the barrier's
 * rotation, so the barrier has to be aimed before they are served.
 */
#include "game/AbilityComponents/ShieldAbility.h"

#include <algorithm>
#include <climits>

#include "engine/anim/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/AbilityComponents/ReceivedShieldController.h"
#include "game/AbilityComponents/Shield.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "game/Core/Throwing/ThrowHelper.h"
#include "game/HelperClasses/VirelExtentions.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ShieldAbility);

namespace {

// Squared distances stay in whole numbers and sort the same way as real ones: tiles 3 and 4 apart
// on the two axes give 25, for a distance of 5.
int SquaredDistance(TilePos a, TilePos b) {
    const TilePos d = a - b;
    return d.x * d.x + d.y * d.y;
}

// Gives null while there is no match service, so callers test the result before using it.
MatchManager* Match() {
    return kestrel::Service<MatchManager>::IsValid() ? kestrel::Service<MatchManager>::Instance() : nullptr;
}

} // namespace

ShieldAbility::ShieldAbility() : _playAnimBoolHash(engine::Animator::StringToHash("play")) {}

void ShieldAbility::Serialize(engine::Archive& archive) {
    archive.Field("_shieldTemplate", _shieldTemplate);
    archive.Field("_shieldDeployedSfx", _shieldDeployedSfx);
    archive.Field("_shieldRemovedSfx", _shieldRemovedSfx);
}

// Can run more than once: the barrier, the match subscription and the board subscription are each
// guarded, so a second call neither builds a second barrier nor adds a handler twice.
void ShieldAbility::Init(PawnHandler* pawnHandler) {
    BaseAbilityComponent::Init(pawnHandler);
    if (pawnHandler == nullptr) {
        return;
    }
    if (!_shieldInstance && !_shieldTemplate.empty()) {
        if (const engine::TemplateAsset* asset = engine::Templates::Find(_shieldTemplate)) {
            engine::GameObject* object = engine::Templates::Instantiate(*asset, pawnHandler->transform());
            Shield* shield = object != nullptr ? object->GetComponent<Shield>() : nullptr;
            // An object without a Shield could not be reached through _shieldInstance later, so it
            // is destroyed here. The ability then goes on without a barrier, which the other
            // methods allow for.
            if (object != nullptr && shield == nullptr) {
                VirelLog::Error("The shield template " + _shieldTemplate + " has no Shield component");
                engine::Object::Destroy(object);
            }
            _shieldInstance = shield;
        }
        _collidersInShieldInstance.clear();
        if (Shield* shield = _shieldInstance.get()) {
            for (engine::Collider* collider : shield->gameObject()->GetComponentsInChildren<engine::Collider>(false)) {
                _collidersInShieldInstance.emplace_back(collider);
            }
            // Down until a turn start raises it.
            shield->collidersRoot()->SetActive(false);
        }
    }
    // The event belongs to the class and not to one match manager, and the handler captures this,
    // so OnDestroy must remove it.
    if (!_subscribedMatch) {
        MatchManager::OnMatchStarted.Add(this, [this](bool isNew) { OnMatchStarted(isNew); });
        _subscribedMatch = true;
    }
    if (!_subscribedBoard && kestrel::Service<BoardManager>::IsValid()) {
        BoardManager* board = kestrel::Service<BoardManager>::Instance();
        board->OnUndo.Add(this, [this] { HandleOnUndo(); });
        _subscribedBoard = board;
    }
    if (GiveShieldToAdjacentPawns()) {
        ReceivedShieldController::GetOrCreate(pawnHandler);
    }
    // An ability set up during the opposing team's turn has missed that turn's start, so the
    // barrier is raised now instead of one round late.
    MatchManager* match = Match();
    if (match != nullptr && match->CurrentState() == MatchManager::State::Match &&
        match->CurrentActiveTeam() != pawnHandler->PawnTeam) {
        StartTurnStartFxForCurrentTeam();
    }
}

// Clearing the reference is what lets a later Init subscribe to the board's undo again.
void ShieldAbility::OnDisable() {
    if (BoardManager* board = _subscribedBoard.get()) {
        board->OnUndo.RemoveAll(this);
    }
    _subscribedBoard = nullptr;
}

void ShieldAbility::OnDestroy() {
    MatchManager::OnMatchStarted.RemoveAll(this);
    _subscribedMatch = false;
    // The barrier hangs under the pawn, not under this ability: it would stay up without its ability.
    if (Shield* shield = _shieldInstance.get()) {
        engine::Object::Destroy(shield->gameObject());
    }
    _shieldInstance = nullptr;
}

void ShieldAbility::StartTurnStartFxForCurrentTeam() {
    if (MatchManager* match = Match()) {
        StartCoroutine(TurnStartFxRoutine(match->CurrentActiveTeam()));
    }
}

// A match that is not new can begin in the middle of the opposing team's turn, when the barrier
// should already be up.
void ShieldAbility::OnMatchStarted(bool isNewMatch) {
    PawnHandler* pawn = Pawn();
    MatchManager* match = Match();
    if (!isNewMatch && pawn != nullptr && match != nullptr && match->CurrentActiveTeam() != pawn->PawnTeam) {
        StartTurnStartFxForCurrentTeam();
    }
}

// Hands the adjacent pawns their shields again after an undo, with the rotation the barrier has
// now. It does nothing unless a subclass makes GiveShieldToAdjacentPawns() return true, and
// nothing during the pawn's own turn.
void ShieldAbility::HandleOnUndo() {
    PawnHandler* pawn = Pawn();
    MatchManager* match = Match();
    if (!GiveShieldToAdjacentPawns() || pawn == nullptr || match == nullptr ||
        match->CurrentActiveTeam() == pawn->PawnTeam) {
        return;
    }
    if (ReceivedShieldController* controller = ReceivedShieldController::GetOrCreate(pawn)) {
        controller->GiveShieldToAdjacentPawns(pawn, CurrentShieldDirection());
    }
}

glm::quat ShieldAbility::CurrentShieldDirection() const {
    const Shield* shield = _shieldInstance.get();
    return shield != nullptr ? shield->transform()->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Compares by identity with the colliders gathered in Init. The null test comes first because a
// stored reference may itself give null, which would otherwise match a null argument.
bool ShieldAbility::IsColliderInShieldInstance(const engine::Collider* collider) const {
    return collider != nullptr &&
           std::any_of(_collidersInShieldInstance.begin(), _collidersInShieldInstance.end(),
                       [collider](const engine::Ref<engine::Collider>& own) { return own.get() == collider; });
}

bool ShieldAbility::IsBarrierUp() const {
    Shield* shield = _shieldInstance.get();
    return shield != nullptr && shield->collidersRoot()->activeSelf();
}

// The whole state is set before the first wait: aim, colliders, adjacent pawns, animation, notice.
// A locked pawn gets its barrier lowered even in the opposing team's turn, and its neighbours lose
// their shields with it.
engine::Routine ShieldAbility::TurnStartFxRoutine(Team team) {
    PawnHandler* pawn = Pawn();
    if (pawn == nullptr) {
        co_return;
    }
    const bool locked = pawn->IsLocked();
    const bool up = team != pawn->PawnTeam && !locked;
    // Must come before the shields are handed out below, since CurrentShieldDirection() reads the
    // rotation set here.
    if (up) {
        UpdateShieldOrientation();
    }
    Shield* shield = _shieldInstance.get();
    if (shield != nullptr) {
        shield->collidersRoot()->SetActive(up);
    }
    if (GiveShieldToAdjacentPawns()) {
        if (ReceivedShieldController* controller = ReceivedShieldController::GetOrCreate(pawn)) {
            if (up) {
                controller->GiveShieldToAdjacentPawns(pawn, CurrentShieldDirection());
            } else {
                controller->RemoveShieldFromAdjacentPawns(pawn);
            }
        }
    }
    if (shield != nullptr) {
        if (engine::Animator* animator = shield->animator()) {
            animator->SetBool(_playAnimBoolHash, up);
        }
    }
    // Sent for raising and lowering alike, after the colliders are switched, so IsBarrierUp()
    // already gives the new state.
    AbilityEvents::NotifyShieldSummoned(pawn);
    if (!locked) {
        (up ? _shieldRemovedSfx : _shieldDeployedSfx).Post(pawn->gameObject());
    }
    // Nothing is left to do after the wait; it only keeps whoever awaits the routine from going on
    // for the two seconds.
    co_await engine::WaitForSeconds{kTurnStartDuration};
}

// Sight means that a throw line between the tile and the pawn meets no environment. Without a pawn
// no tile is in sight.
bool ShieldAbility::HasLOS(TilePos tile) const {
    const PawnHandler* pawn = Pawn();
    return pawn != nullptr && !ThrowHelper::DoesThrowLineHitEnvironment(tile, pawn->MapPos());
}

// Needs a pawn, which UpdateShieldOrientation has checked before calling. When no tile is in sight
// the output keeps its old value, so use it only on true. Of two tiles equally near, the one
// earlier in the list wins.
bool ShieldAbility::TryGetClosestWithLineOfSight(const std::vector<TilePos>& tiles, TilePos& closest) const {
    const TilePos bearer = Pawn()->MapPos();
    bool found = false;
    int best = INT_MAX;
    for (const TilePos& tile : tiles) {
        if (!HasLOS(tile)) {
            continue;
        }
        const int distance = SquaredDistance(tile, bearer);
        if (distance < best) {
            best = distance;
            closest = tile;
            found = true;
        }
    }
    return found;
}

// The tile's y becomes the world's z, so tile (3, 5) is the point (3, 0, 5). The colliders' switch
// is left as it was found, so a lowered barrier can be aimed without going up.
void ShieldAbility::AimShield(TilePos tile) {
    Shield* shield = _shieldInstance.get();
    if (shield == nullptr) {
        return;
    }
    engine::GameObject* colliders = shield->collidersRoot();
    const bool active = colliders->activeSelf();
    const glm::vec3 target(static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.y));
    glm::vec3 flat = target - shield->transform()->position();
    flat.y = 0.0f;
    // Looking at its own foot would leave no direction to face.
    if (glm::dot(flat, flat) > 1e-6f) {
        shield->transform()->LookAt(target);
    }
    colliders->SetActive(active);
}

// An ordered search in which the first rule that finds a tile aims the barrier and ends it. Ball
// holders come first, then loose balls that opponents can reach, then opponents in sight, then any
// loose ball in sight, and last the way to the nearest opponent. If no rule finds a tile, the
// barrier keeps its rotation.
void ShieldAbility::UpdateShieldOrientation() {
    PawnHandler* pawn = Pawn();
    if (pawn == nullptr || !kestrel::Service<TeamManager>::IsValid()) {
        return;
    }
    const TilePos bearer = pawn->MapPos();
    const std::vector<PawnHandler*> opponents =
        kestrel::Service<TeamManager>::Instance()->GetTeamList(TeamManager::GetOpponentTeam(pawn->PawnTeam));
    if (opponents.empty()) {
        return;
    }
    std::vector<PawnHandler*> holders;
    std::vector<PawnHandler*> others;
    for (PawnHandler* opponent : opponents) {
        (opponent->IsHoldingBall() ? holders : others).push_back(opponent);
    }
    auto tilesOf = [](const std::vector<PawnHandler*>& pawns) {
        std::vector<TilePos> tiles;
        for (const PawnHandler* p : pawns) {
            tiles.push_back(p->MapPos());
        }
        return tiles;
    };
    TilePos aim;

    if (!holders.empty()) {
        if (TryGetClosestWithLineOfSight(tilesOf(holders), aim)) {
            AimShield(aim);
            return;
        }
        // The sighted step a holder reaches soonest; a later holder wins only with a strictly earlier step.
        int bestIndex = INT_MAX;
        bool candidate = false;
        for (PawnHandler* holder : holders) {
            std::vector<TilePos> path;
            if (!Pathfinding::TryCalculatePath_Alloc(holder->MapPos(), bearer, holder->PawnTeam, path, true)) {
                continue;
            }
            // The limit stops the scan at the holder's movement range, the path's end and the best
            // step so far. With range 5 and a path of 7 tiles, indices 0 to 4 are tested; if index
            // 3 is in sight, the next holder is tested only on 0 to 2.
            const int limit = std::min({holder->MovementRange, bestIndex, static_cast<int>(path.size())});
            for (int i = 0; i < limit; ++i) {
                if (HasLOS(path[i])) {
                    aim = path[i];
                    bestIndex = i;
                    candidate = true;
                    break;
                }
            }
        }
        if (candidate) {
            AimShield(aim);
            return;
        }
    }

    // Stays empty without a board, and the rules that use it then find nothing and fall through.
    std::vector<TilePos> ballTiles;
    if (kestrel::Service<BoardManager>::IsValid()) {
        ballTiles = kestrel::Service<BoardManager>::Instance()->GetTilesWithStaticBalls().ToList();
    }
    // Only opponents with empty hands count as able to fetch a ball. If every opponent holds one,
    // the search goes straight to the loose balls in sight.
    if (!others.empty()) {
        std::vector<TilePos> kept;
        int highest = 0;
        for (const TilePos& ball : ballTiles) {
            if (!HasLOS(ball)) {
                continue;
            }
            int count = 0;
            for (PawnHandler* opponent : others) {
                int distance = 0;
                if (Pathfinding::TryCalculateDistance(opponent->MapPos(), ball, opponent->PawnTeam, distance, false) &&
                    distance <= opponent->MovementRange) {
                    ++count;
                }
            }
            // Keeps the balls that the most opponents can reach this turn. Counts of 1, 2, 2 and 0
            // leave the second and third ball: the 2 replaces the 1, the next 2 joins it. The test
            // for more than zero matters because the highest count starts at 0, and a ball nobody
            // can reach would otherwise tie with it.
            if (count > highest) {
                highest = count;
                kept.assign(1, ball);
            } else if (count > 0 && count == highest) {
                kept.push_back(ball);
            }
        }
        if (!kept.empty()) {
            // Among balls with the same count, the one nearest the pawn decides.
            AimShield(VirelExtentions::MinElement(kept, [bearer](const TilePos& t) { return SquaredDistance(t, bearer); }));
            return;
        }
        // All opponents are passed, but a holder in sight would have ended the search above, so
        // the tile found here belongs to one without a ball.
        if (TryGetClosestWithLineOfSight(tilesOf(opponents), aim)) {
            AimShield(aim);
            return;
        }
    }

    // Here a ball needs only to be in sight, whether or not an opponent can reach it.
    if (TryGetClosestWithLineOfSight(ballTiles, aim)) {
        AimShield(aim);
        return;
    }

    // With nothing in sight, the barrier faces the first tile of a path to the nearest opponent,
    // measured in a straight line, so it follows the way around an obstacle instead of pointing
    // through it.
    PawnHandler* closest = nullptr;
    int best = INT_MAX;
    for (PawnHandler* opponent : opponents) {
        const int distance = SquaredDistance(opponent->MapPos(), bearer);
        if (distance < best) {
            best = distance;
            closest = opponent;
        }
    }
    std::vector<TilePos> path;
    if (closest != nullptr && Pathfinding::TryCalculatePathNoPawnBlocking(Pathfinding::Data, bearer, closest->MapPos(), path) &&
        !path.empty()) {
        AimShield(path.front());
    }
}

} // namespace virel
