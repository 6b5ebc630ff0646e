#pragma once
// A running match on a board laid out by the test: the heroine and up to two allies (Sun, Zor)
// on the player's side, street kids or the named characters on the other, every pawn without an
// ability and at 5 hit points. A logged error fails the test unless it allows them.
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/MatchHarness.h"

namespace vtest {

struct BoardLayout {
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

class LayoutMatch : public MatchHarness {
protected:
    void TearDown() override {
        for (const std::string& line : _log.errors()) {
            if (!allowErrors) {
                ADD_FAILURE() << "logged error: " << line;
            }
        }
        MatchHarness::TearDown();
    }

    // Loads and starts the match, up to the player's turn.
    bool Start(const BoardLayout& layout) {
        AddSaveService();
        const std::vector<virel::CharacterTypes> allies = {virel::CharacterTypes::Virel, virel::CharacterTypes::Sun,
                                                           virel::CharacterTypes::Zor};
        save->Lineup().assign(allies.begin(), allies.begin() + static_cast<long>(layout.players.size()));
        engine::Json opponents = engine::Json::array();
        for (std::size_t i = 0; i < layout.opponents.size(); ++i) {
            opponents.push_back(i < layout.opponentTypes.size() ? layout.opponentTypes[i] : "KidStreet");
        }
        const engine::Json level = {{"PlayerStartTiles", Tiles(layout.players)},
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

    bool allowErrors = false;
};

} // namespace vtest
