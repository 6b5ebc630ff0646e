/*
 * Stateless helpers that turn an aim direction into a sphere cast and its hits into tiles,
 * rotations and pawns. The board is the x-z plane with y up, and vectors too short to have a
 * direction become exactly zero, which callers can test for. Service and component look-ups return
 * null when there is nothing to find.
 */
#include "game/AbilityComponents/RopeAimHelpers.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/Core/Abilities/AbilityAimLineRenderer.h"
#include "game/Core/BoardItems/PawnCollider.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/HelperClasses/VectorExtensions.h"

namespace virel {

namespace {
constexpr float kMinimumLength = 0.00001f;
} // namespace

glm::vec3 RopeAimHelpers::AimRayStart(const glm::vec3& pawnPosition, const glm::vec3& offset,
                                      const glm::vec3& direction) {
    // (z, 0, -x) is the right-hand side of the direction: forward (0, 0, 1) gives right (1, 0, 0).
    // The direction should be horizontal and of unit length, as it is not normalised here and
    // would scale the offset.
    return pawnPosition + offset.x * glm::vec3(direction.z, 0.0f, -direction.x) + offset.y * glm::vec3(0.0f, 1.0f, 0.0f) +
           offset.z * direction;
}

// Switches the rope pose on even when the cast meets nothing, and never off again, so ending the
// pose is up to the caller. The start point is also written on a miss.
bool RopeAimHelpers::CastAim(PawnHandler* pawn, const glm::vec3& offset, const glm::vec3& direction, float radius,
                             int layerMask, glm::vec3& start, engine::RaycastHit& hit) {
    pawn->SetAbilityAimRopeState(true);
    start = AimRayStart(pawn->transform()->position(), offset, direction);
    return engine::Physics::SphereCast(start, radius, direction, hit, kCastDistance, layerMask);
}

glm::vec3 RopeAimHelpers::FlatNormal(const glm::vec3& normal) {
    return NormalizedOrZero(glm::vec3(normal.x, 0.0f, normal.z));
}

glm::vec3 RopeAimHelpers::NormalizedOrZero(const glm::vec3& v) {
    const float length = glm::length(v);
    // Written as a negation so that a NaN length also gives zero.
    if (!(length > kMinimumLength)) {
        return glm::vec3(0.0f);
    }
    return v / length;
}

TilePos RopeAimHelpers::TileOf(const glm::vec3& world) {
    // World z becomes the tile's y: (2.6, 1.0, 3.2) gives tile (3, 3). Check the result with
    // OnBoard before using it as a board position.
    return Utils::Vector::VectorExtensions::Round(glm::vec2(world.x, world.z));
}

bool RopeAimHelpers::OnBoard(TilePos tile) {
    return tile.x >= 0 && tile.x < BoardManager::BOARD_SIZE && tile.y >= 0 && tile.y < BoardManager::BOARD_SIZE;
}

glm::quat RopeAimHelpers::LookRotation(const glm::vec3& direction) {
    const glm::vec3 flat = NormalizedOrZero(glm::vec3(direction.x, 0.0f, direction.z));
    // The exact comparison works because NormalizedOrZero returns a true zero for short input.
    if (flat == glm::vec3(0.0f)) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    // Turning +z onto the direction about the up axis (left-handed, y up).
    return glm::angleAxis(std::atan2(flat.x, flat.z), glm::vec3(0.0f, 1.0f, 0.0f));
}

PawnHandler* RopeAimHelpers::PawnOfCollider(const engine::Collider* collider) {
    if (collider == nullptr) {
        return nullptr;
    }
    const PawnCollider* pawnCollider = collider->gameObject()->GetComponent<PawnCollider>();
    // The component must sit on the collider's own object; parents are not searched.
    return pawnCollider != nullptr ? pawnCollider->parent.get() : nullptr;
}

BoardManager* RopeAimHelpers::Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}

AbilityAimLineRenderer* RopeAimHelpers::AimLine() {
    return kestrel::Service<AbilityAimLineRenderer>::IsValid() ? kestrel::Service<AbilityAimLineRenderer>::Instance()
                                                               : nullptr;
}

void RopeAimHelpers::HideAimLine() {
    if (AbilityAimLineRenderer* line = AimLine()) {
        line->Hide();
    }
}

engine::ParticleSystem* RopeAimHelpers::FirstActiveParticleSystem(engine::GameObject* object) {
    return object != nullptr ? object->GetComponentInChildren<engine::ParticleSystem>(false) : nullptr;
}

// Holding a Ref lets the wait end when the system is destroyed meanwhile. An empty reference
// finishes without waiting a frame.
engine::Routine RopeAimHelpers::WaitForParticlesGone(engine::Ref<engine::ParticleSystem> particles) {
    float waited = 0.0f;
    while (particles && particles->particleCount() > 0 && waited < kMaxParticleLingerSeconds) {
        co_await engine::NextFrame{};
        waited += engine::Time::deltaTime();
    }
}

} // namespace virel
