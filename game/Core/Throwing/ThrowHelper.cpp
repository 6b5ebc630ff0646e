/*
 * Answers whether a throw between two tiles gets through by sweeping a sphere along the line from
 * ThrowLine, and turns tiles or a finger drag into aims. The pawn-to-pawn questions meet in
 * OnlyOwnBodiesOnLine, which ignores both pawns' bodies. While a MemoScope is open,
 * PawnCanHitPawnFromCustomLocation keeps its answers in the globals below; they outlive the scope
 * until the physics world's revision changes. The globals have no lock, so scopes and questions
 * belong on one thread.
 */
#include "game/Core/Throwing/ThrowHelper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/Core/BoardItems/DamageGatePillar.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Throwing/ThrowSettings.h"

namespace virel {

namespace {

// The pawns are part of the key because the sweep ignores their bodies, so the same tiles can give
// another answer for another pair.
struct LineQuestion {
    const PawnHandler* from;
    const PawnHandler* to;
    TilePos fromTile;
    TilePos toTile;
    int triggers;
    bool operator==(const LineQuestion&) const = default;
};

struct LineQuestionHash {
    std::size_t operator()(const LineQuestion& q) const {
        std::size_t h = std::hash<const void*>()(q.from) * 31u + std::hash<const void*>()(q.to);
        h = h * 131u + static_cast<std::size_t>((q.fromTile.x * 64 + q.fromTile.y) * 4096 + q.toTile.x * 64 + q.toTile.y);
        return h * 7u + static_cast<std::size_t>(q.triggers);
    }
};

// The answers of one (thrower, target, trigger rule) between board tiles: bit `to` of row `from`
// (tiles numbered y * 8 + x) tells whether the line was asked, and whether it is clear.
struct PairAnswers {
    const PawnHandler* from;
    const PawnHandler* to;
    int triggers;
    // A clear bit means something only where the asked bit is set; both start at zero, so nothing
    // is known at first.
    std::array<std::uint64_t, 64> asked{};
    std::array<std::uint64_t, 64> clear{};
};

// With a size of 8, tile (3, 2) becomes 2 * 8 + 3 = 19. A tile off the board gives -1, which sends
// the question to the map instead of the tables.
int BoardTileIndex(TilePos tile) {
    constexpr int size = BoardManager::BOARD_SIZE;
    static_assert(size * size <= 64, "a row of answers is one 64-bit word");
    return tile.x >= 0 && tile.x < size && tile.y >= 0 && tile.y < size ? tile.y * size + tile.x : -1;
}

int g_memoDepth = 0;
std::uint64_t g_memoScopesOpened = 0;
ThrowHelper::MemoScope::Observer g_memoObserver = nullptr;
bool g_memoChecked = false;  // the answers were checked against the world in the open scope
std::uint64_t g_memoRevision = 0;
// Lines between board tiles, the common case, in flat tables; any other line by its whole question.
std::vector<PairAnswers> g_pairAnswers;
std::size_t g_lastPair = 0;
std::unordered_map<LineQuestion, bool, LineQuestionHash> g_lineAnswers;

void ForgetAnswers() {
    g_pairAnswers.clear();
    g_lastPair = 0;
    g_lineAnswers.clear();
}

// Finds or adds the table of a pair, trying the last one found before the linear search. The
// reference holds only until a pair is added or the answers are forgotten, as the vector may then
// move or drop its elements.
PairAnswers& AnswersOf(const PawnHandler* from, const PawnHandler* to, int triggers) {
    if (g_lastPair < g_pairAnswers.size()) {
        PairAnswers& last = g_pairAnswers[g_lastPair];
        if (last.from == from && last.to == to && last.triggers == triggers) {
            return last;
        }
    }
    for (std::size_t i = 0; i < g_pairAnswers.size(); ++i) {
        PairAnswers& pair = g_pairAnswers[i];
        if (pair.from == from && pair.to == to && pair.triggers == triggers) {
            g_lastPair = i;
            return pair;
        }
    }
    g_lastPair = g_pairAnswers.size();
    return g_pairAnswers.emplace_back(PairAnswers{from, to, triggers});
}

// The answers outlive a scope while the world stays as it was (a planning spread over frames
// while nothing moves); at the first question of a scope they are dropped if anything changed.
// The sync is the one the query itself would make, at the same moment.
void CheckAnswersAgainstTheWorld() {
    if (g_memoChecked) {
        return;
    }
    g_memoChecked = true;
    // Syncing comes before reading the revision so that pending transform changes are counted in
    // it; otherwise the old revision could still match and stale answers would be kept.
    if (engine::Physics::autoSyncTransforms()) {
        engine::Physics::SyncTransforms();
    }
    const std::uint64_t revision = engine::Physics::World().queryRevision();
    if (revision != g_memoRevision) {
        ForgetAnswers();
        g_memoRevision = revision;
    }
}

} // namespace

void ThrowHelper::MemoScope::Forget() {
    ForgetAnswers();
    g_memoChecked = false;
    g_memoRevision = 0;
}

std::uint64_t ThrowHelper::MemoScope::OpenedCount() { return g_memoScopesOpened; }

// Best set between scopes: an observer installed while one is open hears it close without having
// heard it open. Null turns the notices off.
void ThrowHelper::MemoScope::SetObserver(Observer observer) { g_memoObserver = observer; }

ThrowHelper::MemoScope::MemoScope() {
    // A nested scope only raises the depth: it does not repeat the world check, add to the count
    // or tell the observer.
    if (g_memoDepth++ == 0) {
        g_memoChecked = false;
        ++g_memoScopesOpened;
        if (g_memoObserver != nullptr) {
            g_memoObserver(true);
        }
    }
}

ThrowHelper::MemoScope::~MemoScope() {
    if (--g_memoDepth == 0 && g_memoObserver != nullptr) {
        g_memoObserver(false);
    }
}

// From (2, 2) to (2, 5) the difference is (0, 3) and the angle pi / 2. The constructor reads the
// aim's Tile from the thrower, so it differs from fromTile when the throw is planned from a tile
// the thrower does not stand on.
ThrowAimData ThrowHelper::MakeAimData(TilePos fromTile, TilePos toTile, PawnHandler* thrower, float power) {
    const glm::vec2 direction(static_cast<float>(toTile.x - fromTile.x), static_cast<float>(toTile.y - fromTile.y));
    float angle = 0.0f;
    if (direction.x != 0.0f || direction.y != 0.0f) {
        // Counter-clockwise seen from above, from world +x towards +z (the board's +y).
        angle = std::atan2(direction.y, direction.x);
    }
    return ThrowAimData(thrower, angle, power, nullptr);
}

// Tile y becomes world z. From (1, 1) to (4, 5) the length is 5 and the direction (0.6, 0, 0.8).
// Equal tiles give a length of 0, which the guard keeps out of the division.
void ThrowHelper::ThrowLine(TilePos fromTile, TilePos toTile, glm::vec3& origin, glm::vec3& direction, float& length) {
    const float height = ThrowSettings::defaultThrowHeight;
    origin = glm::vec3(static_cast<float>(fromTile.x), height, static_cast<float>(fromTile.y));
    const glm::vec3 end(static_cast<float>(toTile.x), height, static_cast<float>(toTile.y));
    length = glm::distance(origin, end);
    direction = length > 1e-5f ? (end - origin) / length : glm::vec3(0.0f);
}

std::vector<engine::RaycastHit> ThrowHelper::DirectThrowCastAll(TilePos fromTile, TilePos toTile,
                                                                engine::QueryTriggerInteraction triggers) {
    glm::vec3 origin;
    glm::vec3 direction;
    float length = 0.0f;
    ThrowLine(fromTile, toTile, origin, direction, length);
    return engine::Physics::SphereCastAll(origin, ThrowSettings::defaultBallRadius, direction, length,
                                          BothTeamsLayerMask() | EnvironmentLayerMask, triggers);
}

// The sweep asks for a collider other than the two handed to it, so the negation means a clear
// line. One collider is excused for each pawn, the one BodyColliderOf picks.
bool ThrowHelper::OnlyOwnBodiesOnLine(TilePos fromTile, TilePos toTile, engine::QueryTriggerInteraction triggers,
                                      PawnHandler* fromPawn, PawnHandler* toPawn) {
    glm::vec3 origin;
    glm::vec3 direction;
    float length = 0.0f;
    ThrowLine(fromTile, toTile, origin, direction, length);
    return !engine::Physics::SphereCastMeetsOther(origin, ThrowSettings::defaultBallRadius, direction, length,
                                                  BothTeamsLayerMask() | EnvironmentLayerMask, triggers,
                                                  BodyColliderOf(fromPawn), BodyColliderOf(toPawn));
}

bool ThrowHelper::PawnCanHitPawn(PawnHandler* fromPawn, PawnHandler* toPawn) {
    if (fromPawn == nullptr || toPawn == nullptr) {
        return false;
    }
    return OnlyOwnBodiesOnLine(fromPawn->MapPos(), toPawn->MapPos(), engine::QueryTriggerInteraction::UseGlobal,
                               fromPawn, toPawn);
}

// Asks as if fromPawn stood on fromTile while toPawn stays where it is. The body of fromPawn is
// excused where it really stands, so it does not block its own planned throw.
bool ThrowHelper::PawnCanHitPawnFromCustomLocation(PawnHandler* fromPawn, PawnHandler* toPawn, TilePos fromTile,
                                                   engine::QueryTriggerInteraction triggers) {
    if (fromPawn == nullptr || toPawn == nullptr) {
        return false;
    }
    // With no scope open nobody has promised a still world, so the memory is neither read nor
    // filled.
    if (g_memoDepth == 0) {
        return OnlyOwnBodiesOnLine(fromTile, toPawn->MapPos(), triggers, fromPawn, toPawn);
    }
    CheckAnswersAgainstTheWorld();
    const TilePos toTile = toPawn->MapPos();
    const int fromIndex = BoardTileIndex(fromTile);
    const int toIndex = BoardTileIndex(toTile);
    if (fromIndex >= 0 && toIndex >= 0) {
        const std::uint64_t bit = std::uint64_t{1} << toIndex;
        const std::size_t row = static_cast<std::size_t>(fromIndex);
        const PairAnswers& known = AnswersOf(fromPawn, toPawn, static_cast<int>(triggers));
        if ((known.asked[row] & bit) != 0) {
            return (known.clear[row] & bit) != 0;
        }
        const bool answer = OnlyOwnBodiesOnLine(fromTile, toTile, triggers, fromPawn, toPawn);
        // Fetched again rather than held across the query, since a reference into the vector may
        // not survive its growth; the last-pair shortcut keeps this cheap.
        PairAnswers& answers = AnswersOf(fromPawn, toPawn, static_cast<int>(triggers));
        // Set for a blocked line too, so that a no is remembered as well as a yes.
        answers.asked[row] |= bit;
        if (answer) {
            answers.clear[row] |= bit;
        }
        return answer;
    }
    const LineQuestion question{fromPawn, toPawn, fromTile, toTile, static_cast<int>(triggers)};
    if (auto found = g_lineAnswers.find(question); found != g_lineAnswers.end()) {
        return found->second;
    }
    const bool answer = OnlyOwnBodiesOnLine(fromTile, question.toTile, triggers, fromPawn, toPawn);
    g_lineAnswers.emplace(question, answer);
    return answer;
}

// Both ends are free here, and the memory is not used even inside a scope.
bool ThrowHelper::PawnCanHitPawnFromToCustomLocations(PawnHandler* fromPawn, PawnHandler* toPawn, TilePos fromTile,
                                                      TilePos toTile) {
    if (fromPawn == nullptr || toPawn == nullptr) {
        return false;
    }
    return OnlyOwnBodiesOnLine(fromTile, toTile, engine::QueryTriggerInteraction::UseGlobal, fromPawn, toPawn);
}

bool ThrowHelper::ThrowCast(TilePos fromTile, TilePos toTile, engine::RaycastHit& hit, int layerMask) {
    glm::vec3 origin;
    glm::vec3 direction;
    float length = 0.0f;
    ThrowLine(fromTile, toTile, origin, direction, length);
    return engine::Physics::SphereCast(origin, ThrowSettings::defaultBallRadius, direction, hit, length, layerMask);
}

bool ThrowHelper::ThrowCast(TilePos fromTile, TilePos toTile, engine::RaycastHit& hit) {
    return ThrowCast(fromTile, toTile, hit, BothTeamsLayerMask() | EnvironmentLayerMask);
}

bool ThrowHelper::DoesThrowLineHitEnvironment(TilePos fromTile, TilePos toTile,
                                              engine::QueryTriggerInteraction triggers) {
    glm::vec3 origin;
    glm::vec3 direction;
    float length = 0.0f;
    ThrowLine(fromTile, toTile, origin, direction, length);
    return !engine::Physics::SphereCastAll(origin, ThrowSettings::defaultBallRadius, direction, length,
                                           EnvironmentLayerMask, triggers)
                .empty();
}

// The pillar is cleared first, so it is null whenever the result is false. Without a live pillar
// the sweep is skipped altogether.
bool ThrowHelper::DoesThrowLinePassThroughDamageGate(PawnHandler* thrower, TilePos fromTile, TilePos toTile,
                                                     DamageGatePillar*& pillar) {
    pillar = nullptr;
    if (thrower == nullptr || DamageGatePillar::LiveCount() == 0) {
        return false;
    }
    glm::vec3 origin;
    glm::vec3 direction;
    float length = 0.0f;
    ThrowLine(fromTile, toTile, origin, direction, length);
    // The pillar's volume sits on the board's damage-gate layer, which the other line queries leave out.
    int layers = EnvironmentLayerMask;
    if (kestrel::Service<BoardManager>::IsValid()) {
        layers |= kestrel::Service<BoardManager>::Instance()->DamageGateLayerMask();
    }
    // Hits without a pillar, such as walls, and pillars of the other team are passed over instead
    // of ending the search, so a wall in front does not hide a pillar behind it.
    for (const engine::RaycastHit& hit : engine::Physics::SphereCastAll(origin, ThrowSettings::defaultBallRadius,
                                                                        direction, length, layers,
                                                                        engine::QueryTriggerInteraction::Collide)) {
        const engine::Collider* collider = hit.collider.get();
        if (collider == nullptr) {
            continue;
        }
        auto* found = collider->gameObject()->GetComponentInParent<DamageGatePillar>();
        const PawnHandler* owner = found != nullptr ? found->OwningPawn() : nullptr;
        if (owner != nullptr && owner->PawnTeam == thrower->PawnTeam) {
            pillar = found;
            return true;
        }
    }
    return false;
}

// A result of 0 adds nothing to a combined mask, so without the service the default line queries
// see the environment layer alone.
int ThrowHelper::TeamLayerMask(Team team) {
    if (!kestrel::Service<TeamManager>::IsValid()) {
        return 0;
    }
    return kestrel::Service<TeamManager>::Instance()->GetTeamLayerMask(team);
}

int ThrowHelper::OpponentTeamLayerMask(Team team) { return TeamLayerMask(TeamManager::GetOpponentTeam(team)); }

int ThrowHelper::BothTeamsLayerMask() { return TeamLayerMask(Team::Team1) | TeamLayerMask(Team::Team2); }

engine::Collider* ThrowHelper::BodyColliderOf(const PawnHandler* pawn, const char* pawnTag) {
    if (pawn == nullptr) {
        return nullptr;
    }
    if (engine::Collider* own = pawn->Collider()) {
        return own;
    }
    for (engine::Collider* collider : pawn->gameObject()->GetComponentsInChildren<engine::Collider>(true)) {
        if (collider->gameObject()->CompareTag(pawnTag)) {
            return collider;
        }
    }
    return nullptr;
}

// The subtraction runs from finger to pawn, so pulling back throws forward; height is ignored.
// With the pawn at x 2, z 2, the finger at x 2, z 1 and a maxPullback of 2, the angle is pi / 2
// and the power 0.5. maxPullback must be above zero, which the rules in ThrowSettings demand of
// values they read.
ThrowHelper::DragAim ThrowHelper::AimFromDrag(const glm::vec3& pawnPosition, const glm::vec3& fingerPosition,
                                              const ThrowSettings& settings) {
    DragAim aim;
    const float dx = pawnPosition.x - fingerPosition.x;
    const float dz = pawnPosition.z - fingerPosition.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    aim.Angle = std::atan2(dz, dx);
    aim.Power = std::clamp(distance / settings.maxPullback, 0.0f, 1.0f);
    // Compares the raw distance, not the clamped power; a finger exactly at the threshold has not
    // passed it.
    aim.PassedThrowThreshold = distance > settings.throwCancelThreshold;
    return aim;
}

} // namespace virel
