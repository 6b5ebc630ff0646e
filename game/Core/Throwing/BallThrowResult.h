#pragma once
// One predicted throw: the line to draw, the contact marks and pawn marks to
// show, and the recorded points and collisions a real throw of the same aim
// replays. The ball owns one and reuses it for every prediction, so callers
// only borrow it: it changes under them at the next prediction.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "game/Core/Throwing/ThrowAimData.h"

namespace engine {
class GameObject;
class Rigidbody;
} // namespace engine

namespace virel {

class PawnHandler;

// Compared as numbers by the aim line; saved nowhere.
enum class ThrowDecalType : int {
    Undefined = -1,
    Bounce = 0,
    HitFriendAndBounced = 1,
    HitEnemy = 2,
    CatchByFriend = 3,
    FloorBounce = 4,
    DamagePillar = 5,
};

struct DecalPoint {
    ThrowDecalType Type = ThrowDecalType::Undefined;
    glm::vec3 Position{0.0f};
    // The contact normal; for a zone mark the reverse of the ball's travel.
    glm::vec3 Normal{0.0f};
};

struct PawnDecal {
    ThrowDecalType Type = ThrowDecalType::Undefined;
    engine::Ref<PawnHandler> Pawn;
};

struct SimulatedPathData {
    glm::vec3 Position{0.0f};
    // Collisions with an index below this happened before the ball reached this point.
    int NextCollisionIndex = 0;
    float Speed = 0.0f;
    // Flown from the launch point.
    float Distance = 0.0f;
};

struct SimulatedCollisionData {
    engine::Ref<engine::GameObject> HitObject;
    glm::vec3 Point{0.0f};
    glm::vec3 Normal{0.0f};
    glm::vec3 Impulse{0.0f};
    glm::vec3 RelativeVelocity{0.0f};
    // The ball's velocity in the physics step before the contact.
    glm::vec3 LastFrameVelocity{0.0f};
};

class BallThrowResult {
public:
    BallThrowResult();

    void ResetWithNewAimData(const ThrowAimData& aimData);
    void AddPathPoint(const glm::vec3& point) { _path.push_back(point); }
    void AddDecalPoint(ThrowDecalType type, const glm::vec3& position, const glm::vec3& normal);
    void AddPawnDecals(ThrowDecalType type, PawnHandler* pawn);
    // The body's position and speed, with the number of collisions recorded so far.
    void AddSimulationPoint(const engine::Rigidbody& ballBody, float distance);
    void AddSimulationPoint(const glm::vec3& position, float speed, float distance);
    void AddSimulatedCollision(engine::GameObject* hitObject, const glm::vec3& point, const glm::vec3& normal,
                               const glm::vec3& impulse, const glm::vec3& relativeVelocity,
                               const glm::vec3& lastFrameVelocity);

    const ThrowAimData& AimData() const { return _aimData; }
    const std::vector<glm::vec3>& Path() const { return _path; }
    const std::vector<DecalPoint>& Decals() const { return _decals; }
    const std::vector<PawnDecal>& PawnDecals() const { return _pawnDecals; }
    const std::vector<SimulatedPathData>& SimulatedPositions() const { return _simulatedPositions; }
    const std::vector<SimulatedCollisionData>& SimulatedCollisions() const { return _simulatedCollisions; }

    // The type of the first pawn mark that is a hit or a catch; Undefined when there is none.
    ThrowDecalType FirstPawnHitType() const;

private:
    ThrowAimData _aimData;
    std::vector<glm::vec3> _path;
    std::vector<DecalPoint> _decals;
    std::vector<PawnDecal> _pawnDecals;
    std::vector<SimulatedPathData> _simulatedPositions;
    std::vector<SimulatedCollisionData> _simulatedCollisions;
};

} // namespace virel
