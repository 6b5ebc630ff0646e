#pragma once
// A small real match for the summoning and dashing abilities: the open-field
// level with the tiles, pawns and walls a test names, the player's team chosen
// by character, helpers that run an ability's routine to its end, and a text
// picture of everything a board snapshot must put back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/ActivatableTileBase.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "tests/support/MatchHarness.h"

namespace vtest {

class SummonsFixture : public MatchHarness {
protected:
    void TearDown() override {
        for (const std::string& line : _log.errors()) {
            bool expected = false;
            for (const std::string& allowed : expectedErrors) {
                expected = expected || line.find(allowed) != std::string::npos;
            }
            if (!expected) {
                ADD_FAILURE() << "unexpected error: " << line;
            }
        }
        virel::AbilityEvents::ClearAllListeners();
        MatchHarness::TearDown();
    }

    // The open field with these fields changed; the player's team starts on its turn.
    bool LoadField(engine::Json overrides) {
        engine::Json fields = {{"_levelAsset", "OpenField"},
                               {"SkipLoadoutPhase", true},
                               {"BallTiles", engine::Json::array()}};
        fields.update(overrides);
        if (!LoadMatch(fields)) {
            return false;
        }
        return RunUntil([this] {
            return match->CurrentState() == virel::MatchManager::State::Match && !match->IsTurnChangeInProgress &&
                   match->CurrentActiveTeam() == virel::Team::Team1 && !board->MovementOnBoardInProgress();
        });
    }

    // Frames until the routine has ended and nothing moves on the board.
    bool Finish(const engine::Coroutine& running, int maxFrames = 1200) {
        return RunUntil([&] { return !running.IsRunning() && !board->MovementOnBoardInProgress(); }, maxFrames);
    }
    bool Settle(int maxFrames = 1200) {
        return RunUntil([&] { return !board->MovementOnBoardInProgress(); }, maxFrames);
    }

    static std::string TilesText(const std::vector<virel::TilePos>& tiles) {
        std::string text;
        for (const virel::TilePos& tile : tiles) {
            text += virel::ToText(tile);
        }
        return text.empty() ? "(none)" : text;
    }
    static bool SameTiles(std::vector<virel::TilePos> a, std::vector<virel::TilePos> b) {
        auto less = [](const virel::TilePos& p, const virel::TilePos& q) { return p.x != q.x ? p.x < q.x : p.y < q.y; };
        std::sort(a.begin(), a.end(), less);
        std::sort(b.begin(), b.end(), less);
        return a == b;
    }

    virel::PawnHandler* PawnOn(virel::TilePos tile) const { return board->GetPawnOnMapPos(tile); }

    // Everything a snapshot restores, as text so a mismatch shows where.
    std::string Describe() const {
        std::ostringstream out;
        for (virel::PawnHandler* pawn : teams->GetAllActivePawns()) {
            const glm::vec3 position = pawn->transform()->position();
            out << "pawn " << virel::ToString(pawn->CharacterType) << " team " << static_cast<int>(pawn->PawnTeam)
                << " hp " << pawn->HP() << "/" << pawn->MaxHP() << " ap " << pawn->AP() << " ball "
                << pawn->IsHoldingBall() << " at " << virel::ToText(pawn->MapPos()) << " world (" << position.x << ", "
                << position.z << ")\n";
        }
        for (virel::TilePos tile : board->GetTilesWithStaticBalls().ToList()) {
            out << "ball " << virel::ToText(tile) << "\n";
        }
        out << "tree " << virel::ToText(board->TreeMapPos()) << "\n";
        for (int y = 7; y >= 0; --y) {
            for (int x = 0; x < 8; ++x) {
                out << static_cast<int>(board->GetBoardMovableStateForTile({x, y}));
            }
            out << "\n";
        }
        out << "blocked mask " << virel::Pathfinding::Data.BlockedTilesMask << "\n";
        return out.str();
    }

    // Substrings of errors a test provokes on purpose.
    std::vector<std::string> expectedErrors;
};

} // namespace vtest
