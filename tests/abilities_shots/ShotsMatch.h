#pragma once
// A running match on a board laid out by the test: the heroine and up to two
// allies on the player's side, street kids on the other, each pawn given the
// ability its test needs from the shipped ability templates.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/io/Json.h"
#include "engine/physics/BoxCollider.h"
#include "game/Core/Abilities/AbilityComposition.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/MatchHarness.h"

namespace vtest {

struct ShotsLayout {
    // The heroine first, then the allies.
    std::vector<virel::TilePos> players;
    std::vector<virel::TilePos> opponents;
    std::vector<virel::TilePos> balls;
    std::vector<virel::TilePos> blocked;
    // A wall on the west side of each tile.
    std::vector<virel::TilePos> guttersWest;
    // Character names of the opponents by index; street kids where left out.
    std::vector<std::string> opponentTypes;
};

class ShotsMatch : public MatchHarness {
protected:
    void TearDown() override {
        for (const std::string& line : _log.errors()) {
            ADD_FAILURE() << "logged error: " << line;
        }
        MatchHarness::TearDown();
    }

    // Loads and starts the match; every pawn is given no ability and 5 hit points.
    bool Start(const ShotsLayout& layout) {
        AddSaveService();
        const std::vector<virel::CharacterTypes> allies = {virel::CharacterTypes::Virel, virel::CharacterTypes::Sun,
                                                           virel::CharacterTypes::Zor};
        save->Lineup().assign(allies.begin(), allies.begin() + static_cast<long>(layout.players.size()));
        engine::Json opponents = engine::Json::array();
        for (std::size_t i = 0; i < layout.opponents.size(); ++i) {
            opponents.push_back(i < layout.opponentTypes.size() ? layout.opponentTypes[i] : "KidStreet");
        }
        engine::Json level = {{"PlayerStartTiles", Tiles(layout.players)},
                              {"OpponentStartTiles", Tiles(layout.opponents)},
                              {"OpponentTeams", engine::Json::array({{{"Team", opponents}}})},
                              {"BallTiles", Tiles(layout.balls)},
                              {"BlockedTiles", Tiles(layout.blocked)},
                              {"GuttersWest", Tiles(layout.guttersWest)}};
        if (!LoadMatch(level) || !StartMatch()) {
            return false;
        }
        for (virel::PawnHandler* pawn : teams->GetAllActivePawns()) {
            pawn->SetAbility(virel::AbilityTypes::None);
            pawn->SetNewHP(5, 5);
        }
        Frames(1);
        return true;
    }

    static engine::Json Tiles(const std::vector<virel::TilePos>& tiles) {
        engine::Json list = engine::Json::array();
        for (const virel::TilePos& tile : tiles) {
            list.push_back({tile.x, tile.y});
        }
        return list;
    }

    virel::PawnHandler* At(virel::TilePos tile) const { return board->GetPawnOnMapPos(tile); }

    // The pawn's ability replaced by the shipped one of the type; its component T.
    template <typename T>
    T* Equip(virel::PawnHandler* pawn, virel::AbilityTypes type) {
        pawn->SetAbility(type);
        T* component = nullptr;
        pawn->TryGetAbilityComponent(component);
        return component;
    }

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
