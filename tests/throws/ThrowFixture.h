#pragma once
// A board to throw on: the open board of the board fixture, one floor and
// four walls on the environment layer, and pawns carrying a body collider
// like the shipped pawn template's.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/Core/BoardItems/TilePos.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Core/Throwing/ThrowAimData.h"
#include "tests/support/BoardFixture.h"

namespace engine {
class GameObject;
}

namespace virel {
class BallThrowResult;
class DynamicBallHandler;
class PawnHandler;
} // namespace virel

namespace vtest {

class ThrowFixture : public BoardFixture {
protected:
    static constexpr int kTeam1Layer = 6;
    static constexpr int kTeam2Layer = 7;

    void SetUp() override;
    // How much the floor gives back of a landing; 0 lets a ball land without bouncing.
    virtual float FloorBounciness() const { return 0.6f; }

    // A box on the environment layer, bouncy like the board's surfaces.
    engine::GameObject* AddBox(const glm::vec3& center, const glm::vec3& size, float bounciness = 0.6f);
    // A pawn with a capsule body on its team's layer, tagged as a pawn collider.
    virel::PawnHandler* SpawnBodyPawn(virel::TilePos tile, virel::Team team, int hp = 3);
    // A team service whose team layers are the fixture's (what the throw queries and slow motion read).
    void AddTeamService();
    // Runs fixed frames until the ball is no longer in the air (at most `maxFrames`).
    int RunUntilBallStops(int maxFrames = 600);

    // Distance from a point to the polyline through `path`.
    static float DistanceToPath(const glm::vec3& point, const std::vector<glm::vec3>& path);
    // "x,y,z" points, for readable failures.
    static std::string DescribePath(const std::vector<glm::vec3>& path);

    virel::DynamicBallHandler* ball = nullptr;
};

} // namespace vtest
