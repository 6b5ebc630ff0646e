#pragma once
// Straight-line throw queries on the board (can the ball get there), made
// without flying the ball: the computer team, several abilities and the
// character quips ask them. The line runs between tile centres lifted to the
// throw height and is swept by a sphere of the ball's query radius.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"
#include "game/Core/BoardItems/TilePos.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Core/Throwing/ThrowAimData.h"

namespace engine {
class Collider;
} // namespace engine

namespace virel {

class DamageGatePillar;
class PawnHandler;
struct ThrowSettings;

class ThrowHelper {
public:
    // Walls, props and floor.
    static constexpr int EnvironmentLayer = 0;
    static constexpr int EnvironmentLayerMask = 1 << EnvironmentLayer;

    // Aimed from one tile centre at another, not critical, nobody hit at once; equal tiles give angle 0.
    static ThrowAimData MakeAimData(TilePos fromTile, TilePos toTile, PawnHandler* thrower, float power);

    // Every hit of the throw line on the two team layers and the environment layer, nearest first.
    static std::vector<engine::RaycastHit> DirectThrowCastAll(
        TilePos fromTile, TilePos toTile,
        engine::QueryTriggerInteraction triggers = engine::QueryTriggerInteraction::UseGlobal);
    // True when nothing but the two pawns' own bodies lies on the line between their tiles.
    static bool PawnCanHitPawn(PawnHandler* fromPawn, PawnHandler* toPawn);
    static bool PawnCanHitPawnFromCustomLocation(
        PawnHandler* fromPawn, PawnHandler* toPawn, TilePos fromTile,
        engine::QueryTriggerInteraction triggers = engine::QueryTriggerInteraction::UseGlobal);
    // While one is open, PawnCanHitPawnFromCustomLocation answers a repeated question from memory:
    // a planning asks the same (pawn, tile, target) many times over a world that does not move.
    // Open one only where nothing moves until it closes; scopes nest. The answers are kept for the
    // next scope and dropped there if the physics world changed in between.
    class MemoScope {
    public:
        // Drops the kept answers, so that a measurement starts cold.
        static void Forget();
        // How many outermost scopes have been opened: a measurement tells the frames that
        // planned by it moving.
        static std::uint64_t OpenedCount();
        // Told when the outermost scope opens (true) and closes (false), so that a measurement can
        // time the planning's own shares of its frames; none by default.
        using Observer = void (*)(bool opened);
        static void SetObserver(Observer observer);
        MemoScope();
        ~MemoScope();
        MemoScope(const MemoScope&) = delete;
        MemoScope& operator=(const MemoScope&) = delete;
    };
    static bool PawnCanHitPawnFromToCustomLocations(PawnHandler* fromPawn, PawnHandler* toPawn, TilePos fromTile,
                                                    TilePos toTile);
    // The first thing the line meets on the given layers.
    static bool ThrowCast(TilePos fromTile, TilePos toTile, engine::RaycastHit& hit, int layerMask);
    static bool ThrowCast(TilePos fromTile, TilePos toTile, engine::RaycastHit& hit);
    static bool DoesThrowLineHitEnvironment(
        TilePos fromTile, TilePos toTile,
        engine::QueryTriggerInteraction triggers = engine::QueryTriggerInteraction::UseGlobal);
    // The first damage-gate pillar of the thrower's team that the line crosses (triggers included).
    static bool DoesThrowLinePassThroughDamageGate(PawnHandler* thrower, TilePos fromTile, TilePos toTile,
                                                   DamageGatePillar*& pillar);

    // The physics layers of a team's pawns and of its opponents (none without a team service).
    static int TeamLayerMask(Team team);
    static int OpponentTeamLayerMask(Team team);
    static int BothTeamsLayerMask();
    // A pawn's own body collider: its designer collider, else the one in its hierarchy tagged as a pawn collider.
    static engine::Collider* BodyColliderOf(const PawnHandler* pawn, const char* pawnTag = "actorCollider");

    // The slingshot aim of a drag: from the finger's ground point through the pawn.
    struct DragAim {
        float Angle = 0.0f;
        float Power = 0.0f;
        // The finger is far enough from the pawn for a release to throw.
        bool PassedThrowThreshold = false;
    };
    static DragAim AimFromDrag(const glm::vec3& pawnPosition, const glm::vec3& fingerPosition,
                               const ThrowSettings& settings);

private:
    // Both ends lifted to the throw height; a zero direction for ends closer than 1e-5.
    static void ThrowLine(TilePos fromTile, TilePos toTile, glm::vec3& origin, glm::vec3& direction, float& length);
    // Nothing but the two pawns' own bodies on the line; the two bodies are left out of the sweep.
    static bool OnlyOwnBodiesOnLine(TilePos fromTile, TilePos toTile, engine::QueryTriggerInteraction triggers,
                                    PawnHandler* fromPawn, PawnHandler* toPawn);
};

} // namespace virel
