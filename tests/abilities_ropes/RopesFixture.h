#pragma once
// A real match on a small custom level for the rope abilities: pawns made by
// the team manager from the shipped templates (colliders on their team
// layers), the shipped ability templates, solid blocks with colliders on the
// level's blocked tiles, low walls on gutters, and helpers to aim at a tile
// and run the board until nothing moves.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/BoardItems/TileHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "tests/support/AbilitySupport.h"
#include "tests/support/MatchHarness.h"

namespace ropes {

using virel::PawnHandler;
using virel::Team;
using virel::TilePos;

struct Layout {
    std::vector<TilePos> player;  // the first is the ability user
    std::vector<TilePos> opponents;
    std::vector<TilePos> blocks;       // solid blocks, 0.85 high: ropes cast at 1 pass over, drag-backs do not
    std::vector<TilePos> guttersWest;  // low walls between (x - 1, y) and (x, y)
    std::vector<TilePos> balls;
};

class RopesTest : public vtest::MatchHarness {
protected:
    bool Load(const Layout& layout) {
        engine::Json players = engine::Json::array();
        engine::Json override = engine::Json::array();
        for (std::size_t i = 0; i < layout.player.size(); ++i) {
            players.push_back({layout.player[i].x, layout.player[i].y});
            override.push_back(i == 0 ? "Virel" : "Lu");
        }
        engine::Json opponents = engine::Json::array();
        engine::Json team = engine::Json::array();
        for (const TilePos& tile : layout.opponents) {
            opponents.push_back({tile.x, tile.y});
            team.push_back("KidForest");
        }
        auto tiles = [](const std::vector<TilePos>& list) {
            engine::Json out = engine::Json::array();
            for (const TilePos& t : list) {
                out.push_back({t.x, t.y});
            }
            return out;
        };
        const engine::Json fields = {{"PlayerStartTiles", players},
                                     {"OpponentStartTiles", opponents},
                                     {"OpponentTeams", engine::Json::array({{{"Team", team}}})},
                                     {"TeamCompositionOverride", override},
                                     {"SkipLoadoutPhase", true},
                                     {"ShowStartingHPTile", false},
                                     {"BallTiles", tiles(layout.balls)},
                                     {"BlockedTiles", tiles(layout.blocks)},
                                     {"GuttersWest", tiles(layout.guttersWest)}};
        if (!LoadMatch(fields) || match->CurrentActiveTeam() != Team::Team1) {
            return false;
        }
        for (const TilePos& tile : layout.blocks) {
            AddBox("Block", glm::vec3(tile.x, 0.425f, tile.y), glm::vec3(0.9f, 0.85f, 0.9f));
        }
        for (const TilePos& tile : layout.guttersWest) {
            AddBox("LowWall", glm::vec3(tile.x - 0.5f, 0.2f, tile.y), glm::vec3(0.08f, 0.4f, 1.0f));
        }
        user = PawnAt(layout.player.front());
        return user != nullptr;
    }

    engine::BoxCollider* AddBox(const std::string& name, const glm::vec3& centre, const glm::vec3& size,
                                engine::Transform* parent = nullptr) {
        engine::GameObject* object = engine::GameObject::Create(name);
        if (parent != nullptr) {
            object->transform()->SetParent(parent, false);
        }
        object->transform()->SetPosition(centre);
        auto* box = object->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }

    PawnHandler* PawnAt(TilePos tile) const { return board->GetPawnOnMapPos(tile); }

    // The shipped ability of the type on the pawn, initialised the way the team manager does it.
    template <typename T>
    T* Equip(PawnHandler* pawn, virel::AbilityTypes type) {
        pawn->SetAbility(type);
        T* ability = nullptr;
        pawn->TryGetAbilityComponent(ability);
        return ability;
    }

    // The horizontal unit direction from the pawn to the tile's centre.
    static glm::vec3 Toward(const PawnHandler* pawn, TilePos tile) {
        const glm::vec3 from = pawn->transform()->position();
        glm::vec3 d(tile.x - from.x, 0.0f, tile.y - from.z);
        return glm::normalize(d);
    }

    // The player's controller: switch on, drag (ability-aiming), release.
    template <typename T>
    void AimAt(T* ability, TilePos tile) {
        const glm::vec3 d = Toward(ability->Pawn(), tile);
        ability->Pawn()->SetAbilityAim(d, 1.0f);
        ability->Aim(d);
    }

    bool SettleBoard(int maxFrames = 900) {
        return RunUntil([this] { return !board->MovementOnBoardInProgress(); }, maxFrames);
    }

    int ActiveBallsOn(TilePos tile) const { return static_cast<int>(board->GetBallsOnMapPos(tile).ToList().size()); }

    bool SelectionShownOn(TilePos tile) const {
        const virel::TileHandler* handler = board->GetTileHandler(tile);
        return handler != nullptr && handler->IsSelectionShown();
    }

    PawnHandler* user = nullptr;
};

} // namespace ropes
