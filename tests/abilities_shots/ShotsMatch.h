#pragma once
// A running match on a board laid out by the test: the heroine and up to two
// allies on the player's side, street kids on the other, each pawn given the
// ability its test needs from the shipped ability templates.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/Core/Abilities/AbilityComposition.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Managers/BoardManager.h"
#include "tests/support/LayoutMatch.h"

namespace vtest {

using ShotsLayout = BoardLayout;

class ShotsMatch : public LayoutMatch {
protected:
    // Tiles holding an active resting ball, one entry per ball.
    std::vector<virel::TilePos> BallTiles() const {
        std::vector<virel::TilePos> tiles;
        for (virel::StaticBallHandler* ball : board->GetActiveStaticBalls().ToList()) {
            tiles.push_back(ball->MapPos());
        }
        return tiles;
    }

    // The ground and the east wall the board's level scene would have, for real throws.
    static void AddGroundAndEastWall() {
        AddBox(glm::vec3(3.5f, -0.1f, 3.5f), glm::vec3(8.4f, 0.2f, 8.4f));
        AddBox(glm::vec3(7.6f, 0.5f, 3.5f), glm::vec3(0.2f, 1.0f, 8.4f));
    }

    bool RunUntilStill(int maxFrames = 300) {
        return RunUntil([this] { return !board->MovementOnBoardInProgress(); }, maxFrames);
    }
};

} // namespace vtest
