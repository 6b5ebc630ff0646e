#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsQuery.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// The last world found, so that the facade does not search the systems on every call.
const Engine* g_engine = nullptr;
PhysicsWorld* g_world = nullptr;

} // namespace

PhysicsWorld& Physics::World() {
    Engine& engine = Engine::Current();
    if (g_world != nullptr && g_engine == &engine) {
        return *g_world;
    }
    PhysicsWorld* world = engine.FindSystem<PhysicsWorld>();
    if (world == nullptr) {
        world = engine.CreateSystem<PhysicsWorld>();
    }
    g_engine = &engine;
    g_world = world;
    return *world;
}

void Physics::Forget(const PhysicsWorld* world) {
    if (g_world == world) {
        g_world = nullptr;
        g_engine = nullptr;
    }
}

glm::vec3 Physics::gravity() { return World().gravity(); }
void Physics::SetGravity(const glm::vec3& gravity) { World().SetGravity(gravity); }
bool Physics::autoSimulation() { return World().autoSimulation(); }
void Physics::SetAutoSimulation(bool on) { World().SetAutoSimulation(on); }
bool Physics::queriesHitTriggers() { return World().queriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool hit) { World().SetQueriesHitTriggers(hit); }
bool Physics::autoSyncTransforms() { return World().autoSyncTransforms(); }
void Physics::SetAutoSyncTransforms(bool on) { World().SetAutoSyncTransforms(on); }
float Physics::bounceThreshold() { return World().bounceThreshold(); }
void Physics::SetBounceThreshold(float speed) { World().SetBounceThreshold(speed); }
void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    World().IgnoreLayerCollision(layerA, layerB, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) { return World().GetIgnoreLayerCollision(layerA, layerB); }
void Physics::IgnoreCollision(const Collider* a, const Collider* b, bool ignore) {
    World().IgnoreCollision(a, b, ignore);
}
bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) { return World().GetIgnoreCollision(a, b); }
void Physics::Simulate(float dt) { World().Simulate(dt); }
void Physics::SyncTransforms() { World().SyncTransforms(); }

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return !World().query().Raycast(origin, direction, maxDistance, layerMask, triggers, false).empty();
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits = World().query().Raycast(origin, direction, maxDistance, layerMask, triggers, false);
    if (hits.empty()) {
        hit = RaycastHit();
        return false;
    }
    hit = hits.front();
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    return World().query().Raycast(origin, direction, maxDistance, layerMask, triggers, true);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return SphereCastPast(nullptr, origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::SphereCastPast(const Collider* ignored, const glm::vec3& origin, float radius,
                             const glm::vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                             QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits =
        World().query().SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, false, ignored);
    hit = hits.empty() ? RaycastHit() : hits.front();
    return !hits.empty();
}

std::vector<RaycastHit> Physics::SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                               float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return World().query().SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, true);
}

bool Physics::SphereCastMeetsOther(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                   float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                                   const Collider* ignoredA, const Collider* ignoredB) {
    return World().query().SphereCastMeetsOther(origin, radius, direction, maxDistance, layerMask, triggers, ignoredA,
                                                ignoredB);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    return World().query().OverlapSphere(position, radius, layerMask, triggers);
}

} // namespace engine
