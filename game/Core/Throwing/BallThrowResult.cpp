#include "game/Core/Throwing/BallThrowResult.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

BallThrowResult::BallThrowResult() {
    // Sized for a whole prediction, so that aiming never allocates.
    _path.reserve(80);
    _decals.reserve(12);
    _pawnDecals.reserve(1);
    _simulatedPositions.reserve(80);
    _simulatedCollisions.reserve(16);
}

void BallThrowResult::ResetWithNewAimData(const ThrowAimData& aimData) {
    _aimData = aimData;
    _path.clear();
    _decals.clear();
    _pawnDecals.clear();
    _simulatedPositions.clear();
    _simulatedCollisions.clear();
}

void BallThrowResult::AddDecalPoint(ThrowDecalType type, const glm::vec3& position, const glm::vec3& normal) {
    _decals.push_back(DecalPoint{type, position, normal});
}

void BallThrowResult::AddPawnDecals(ThrowDecalType type, PawnHandler* pawn) {
    _pawnDecals.push_back(PawnDecal{type, engine::Ref<PawnHandler>(pawn)});
}

void BallThrowResult::AddSimulationPoint(const engine::Rigidbody& ballBody, float distance) {
    AddSimulationPoint(ballBody.position(), glm::length(ballBody.velocity()), distance);
}

void BallThrowResult::AddSimulationPoint(const glm::vec3& position, float speed, float distance) {
    _simulatedPositions.push_back(
        SimulatedPathData{position, static_cast<int>(_simulatedCollisions.size()), speed, distance});
}

void BallThrowResult::AddSimulatedCollision(engine::GameObject* hitObject, const glm::vec3& point,
                                            const glm::vec3& normal, const glm::vec3& impulse,
                                            const glm::vec3& relativeVelocity, const glm::vec3& lastFrameVelocity) {
    _simulatedCollisions.push_back(SimulatedCollisionData{engine::Ref<engine::GameObject>(hitObject), point, normal,
                                                          impulse, relativeVelocity, lastFrameVelocity});
}

ThrowDecalType BallThrowResult::FirstPawnHitType() const {
    for (const PawnDecal& decal : _pawnDecals) {
        if (decal.Type == ThrowDecalType::HitEnemy || decal.Type == ThrowDecalType::CatchByFriend) {
            return decal.Type;
        }
    }
    return ThrowDecalType::Undefined;
}

} // namespace virel
