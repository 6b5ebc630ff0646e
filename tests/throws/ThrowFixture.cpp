/*
 * Builds the scene that the throw tests share and the helpers that drive and measure a flight.
 * SetUp loads the open board, keeps its dynamic ball in `ball`, and replaces the shipped ground
 * with one floor and four walls. Tests then add pawns with bodies, start a throw on `ball` and
 * step the engine until it stops. SetUp has to succeed first, since RunUntilBallStops reads `ball`
 * without checking it.
 */
#include "tests/throws/ThrowFixture.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnCollider.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"

namespace vtest {

// The base fixture comes first, then the level, because the dynamic ball exists only after a level
// has loaded.
void ThrowFixture::SetUp() {
    BoardFixture::SetUp();
    ASSERT_TRUE(LoadOpenBoard());
    ball = board->DynamicBallInstance();
    ASSERT_NE(ball, nullptr) << "the board makes its dynamic ball when the first level loads";
    // The fixture's own ground, so tests can choose how the floor takes a landing.
    if (engine::Transform* shipped = board->transform()->Find("Ground")) {
        // Left active, the shipped ground would lie alongside the fixture's floor and could answer
        // a landing with its own bounce.
        shipped->gameObject()->SetActive(false);
    }
    // One floor, as a map's ground is one surface: seams between tile boxes would read as bounces.
    AddBox(glm::vec3(3.5f, -0.1f, 3.5f), glm::vec3(8.4f, 0.2f, 8.4f), FloorBounciness());
    // The walls' inner faces are at -0.5 and 7.5, the outer edges of tiles 0 to 7, and they rise
    // from the floor's top at y 0 to y 1.
    AddBox(glm::vec3(-0.6f, 0.5f, 3.5f), glm::vec3(0.2f, 1.0f, 8.4f));
    AddBox(glm::vec3(7.6f, 0.5f, 3.5f), glm::vec3(0.2f, 1.0f, 8.4f));
    AddBox(glm::vec3(3.5f, 0.5f, -0.6f), glm::vec3(8.4f, 1.0f, 0.2f));
    AddBox(glm::vec3(3.5f, 0.5f, 7.6f), glm::vec3(8.4f, 1.0f, 0.2f));
}

engine::GameObject* ThrowFixture::AddBox(const glm::vec3& center, const glm::vec3& size, float bounciness) {
    engine::GameObject* box = engine::GameObject::Create("Environment");
    box->transform()->SetPosition(center);
    auto* collider = box->AddComponent<engine::BoxCollider>();
    collider->SetSize(size);
    engine::PhysicMaterial material;
    material.bounciness = bounciness;
    collider->SetMaterial(material);
    return box;
}

virel::PawnHandler* ThrowFixture::SpawnBodyPawn(virel::TilePos tile, virel::Team team, int hp) {
    virel::PawnHandler* pawn = SpawnPawn(tile, team, 3, hp);
    const int layer = team == virel::Team::Team1 ? kTeam1Layer : kTeam2Layer;
    pawn->gameObject()->SetLayer(layer);
    engine::GameObject* body = engine::GameObject::Create("Collider");
    body->SetLayer(layer);
    body->SetTag("actorCollider");
    // With false the body keeps its local pose, so it sits at the pawn's origin and follows the
    // pawn.
    body->transform()->SetParent(pawn->transform(), false);
    auto* capsule = body->AddComponent<engine::CapsuleCollider>();
    // Centre 0.5 and height 1 make the capsule stand on the floor and reach y 1.
    capsule->SetCenter(glm::vec3(0.0f, 0.5f, 0.0f));
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.0f);
    body->AddComponent<virel::PawnCollider>();
    return pawn;
}

// The service is built from a template so that its masks are filled in as fields. Each mask is one
// bit: layer 6 gives 64, layer 7 gives 128.
void ThrowFixture::AddTeamService() {
    engine::Templates::Register("test/Teams", engine::Json{
        {"name", "TeamManager"},
        {"components", {{{"type", "TeamManager"},
                         {"fields", {{"_team1LayerMask", 1 << kTeam1Layer}, {"_team2LayerMask", 1 << kTeam2Layer}}}}}}});
    ASSERT_NE(engine::Templates::Instantiate("test/Teams", glm::vec3(0.0f), glm::quat(1, 0, 0, 0)), nullptr);
}

// Returns the frames used, 0 if the ball was not flying. A return of `maxFrames` can mean that it
// still is, so callers check BallIsInTheAir.
int ThrowFixture::RunUntilBallStops(int maxFrames) {
    int frames = 0;
    while (ball->BallIsInTheAir() && frames < maxFrames) {
        Frames(1, 0.02f);
        ++frames;
    }
    return frames;
}

float ThrowFixture::DistanceToPath(const glm::vec3& point, const std::vector<glm::vec3>& path) {
    // An empty path gives a huge distance, so a "close to the path" check fails instead of passing
    // by accident.
    float best = path.empty() ? 1e9f : glm::distance(point, path.front());
    for (std::size_t i = 1; i < path.size(); ++i) {
        const glm::vec3 a = path[i - 1];
        const glm::vec3 segment = path[i] - a;
        const float length2 = glm::dot(segment, segment);
        // Projects the point on the segment and clamps to its ends: for a segment from x 0 to 2
        // and a point at x 3, t is 1.5 and becomes 1. Repeated points have length 0 and use t = 0,
        // avoiding a division by zero.
        const float t = length2 > 0.0f ? glm::clamp(glm::dot(point - a, segment) / length2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::distance(point, a + t * segment));
    }
    return best;
}

std::string ThrowFixture::DescribePath(const std::vector<glm::vec3>& path) {
    std::string text;
    char buffer[64];
    for (const glm::vec3& p : path) {
        std::snprintf(buffer, sizeof(buffer), "(%.3f,%.3f,%.3f) ", p.x, p.y, p.z);
        text += buffer;
    }
    return text;
}

} // namespace vtest
