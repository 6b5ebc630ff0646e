#pragma once
// Geometry and board look-ups shared by the direction-aimed rope abilities
// (grappling hook, fishing line, lasso, HP swap): where the aim ray starts,
// surface normals flattened onto the board, tiles of world points, the pawn
// behind a hit collider, and a bounded wait for lingering particles.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/BoardItems/TilePos.h"

namespace engine {
struct RaycastHit;
class Collider;
class GameObject;
class ParticleSystem;
} // namespace engine

namespace virel {

class AbilityAimLineRenderer;
class BoardManager;
class PawnHandler;

class RopeAimHelpers {
public:
    // Sphere casts of the aim reach this far.
    static constexpr float kCastDistance = 100.0f;
    // A lingering effect that never runs dry (a looping trail) is waited on this long at most.
    static constexpr float kMaxParticleLingerSeconds = 5.0f;

    // The pawn's position offset by (right, up, forward) of the horizontal aim direction.
    static glm::vec3 AimRayStart(const glm::vec3& pawnPosition, const glm::vec3& offset, const glm::vec3& direction);
    // The rope pose on and the aim's sphere cast from AimRayStart; false when it meets nothing.
    static bool CastAim(PawnHandler* pawn, const glm::vec3& offset, const glm::vec3& direction, float radius,
                        int layerMask, glm::vec3& start, engine::RaycastHit& hit);
    // The normal projected on the board plane and normalised; zero when too short to have a direction.
    static glm::vec3 FlatNormal(const glm::vec3& normal);
    // The horizontal unit vector, or zero when too short.
    static glm::vec3 NormalizedOrZero(const glm::vec3& v);
    // x and z rounded half to even, not clamped: tiles off the board stay off it.
    static TilePos TileOf(const glm::vec3& world);
    static bool OnBoard(TilePos tile);
    // Looks along the board-plane direction with the up axis; identity for a zero direction.
    static glm::quat LookRotation(const glm::vec3& direction);
    // The pawn a hit collider belongs to (through its PawnCollider), or none.
    static PawnHandler* PawnOfCollider(const engine::Collider* collider);
    // The match's services, or none outside a match.
    static BoardManager* Board();
    static AbilityAimLineRenderer* AimLine();
    static void HideAimLine();
    // The first active particle system at or under the object, or none.
    static engine::ParticleSystem* FirstActiveParticleSystem(engine::GameObject* object);
    // Waits until the system has no particles left, for at most kMaxParticleLingerSeconds of game time.
    static engine::Routine WaitForParticlesGone(engine::Ref<engine::ParticleSystem> particles);
};

} // namespace virel
