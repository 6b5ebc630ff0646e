#pragma once
// A real match on a small open level with the player's and the computer's
// pawns on chosen tiles, for the tile-swapping and caging abilities: their
// pawns, walls for aim rays, and a comparison of a simulated board with the
// board the real ability left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/Controllers/GoalAI/AIBoardState.h"
#include "game/Core/Abilities/AbilityAimLineRenderer.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "tests/support/MatchHarness.h"

// Readable tiles in failure messages.
namespace glm {
inline void PrintTo(const ivec2& tile, std::ostream* out) { *out << "(" << tile.x << ", " << tile.y << ")"; }
} // namespace glm

namespace swaps {

using virel::PawnHandler;
using virel::Team;
using virel::TilePos;

struct Layout {
    std::vector<TilePos> players;
    std::vector<TilePos> opponents;
    std::vector<TilePos> balls;
    std::vector<std::string> opponentCharacters;  // KidForest for each opponent when empty
};

class SwapsTest : public vtest::MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        engine::Audio::recorder()->Clear();
    }
    void TearDown() override {
        for (const std::string& line : _log.errors()) {
            const bool expected = std::any_of(expectedErrors.begin(), expectedErrors.end(),
                                              [&](const std::string& text) { return line.find(text) != std::string::npos; });
            if (!expected) {
                ADD_FAILURE() << "unexpected error: " << line;
            }
        }
        virel::AbilityEvents::ClearAllListeners();
        MatchHarness::TearDown();
    }

    // The match started and the player's turn begun, the pawns on the layout's tiles.
    bool Start(const Layout& layout) {
        std::vector<std::string> players;
        const char* roster[] = {"Virel", "Lu", "Zor"};
        for (std::size_t i = 0; i < layout.players.size() && i < 3; ++i) {
            players.push_back(roster[i]);
        }
        std::vector<std::string> opponents = layout.opponentCharacters;
        while (opponents.size() < layout.opponents.size()) {
            opponents.push_back("KidForest");
        }
        auto list = [](const std::vector<TilePos>& from) {
            engine::Json out = engine::Json::array();
            for (const TilePos& t : from) {
                out.push_back({t.x, t.y});
            }
            return out;
        };
        const engine::Json fields = {{"PlayerStartTiles", list(layout.players)},
                                     {"OpponentStartTiles", list(layout.opponents)},
                                     {"BallTiles", list(layout.balls)},
                                     {"OpponentTeams", {{{"Team", opponents}}}},
                                     {"TeamCompositionOverride", players},
                                     {"SkipLoadoutPhase", true},
                                     {"ShowStartingHPTile", false},
                                     {"levelResetCondition", "None"},
                                     {"BlockedTiles", engine::Json::array()}};
        if (!LoadMatch(fields) || !RunUntil([this] {
                return match->CurrentState() == virel::MatchManager::State::Match && !match->IsTurnChangeInProgress &&
                       match->CurrentActiveTeam() == Team::Team1 && !board->MovementOnBoardInProgress();
            })) {
            return false;
        }
        Frames(2);
        return true;
    }

    PawnHandler* At(TilePos tile) const { return board->GetPawnOnMapPos(tile); }

    // An aim line with both decals, in place of the match scene's undecorated one.
    static virel::AbilityAimLineRenderer* DecoratedAimLine() {
        engine::Templates::Register("test/Decal", engine::Json{{"name", "Decal"}});
        engine::Templates::Register(
            "test/AimLine",
            engine::Json{{"name", "AimLine"},
                         {"components",
                          {{{"type", "LineRenderer"}},
                           {{"type", "AbilityAimLineRenderer"},
                            {"fields", {{"_positiveDecalTemplate", "test/Decal"}, {"_negativeDecalTemplate", "test/Decal"}}}}}}});
        engine::GameObject* object =
            engine::Templates::Instantiate("test/AimLine", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        return object->GetComponent<virel::AbilityAimLineRenderer>();
    }

    template <typename T>
    T* Give(PawnHandler* pawn, virel::AbilityTypes type) {
        pawn->SetAbility(type);
        T* component = nullptr;
        pawn->TryGetAbilityComponent(component);
        return component;
    }

    // Frames until nothing moves on the board any more (or the limit).
    bool RunUntilIdle(int maxFrames = 600) {
        Frames(1);
        return RunUntil([this] { return !board->MovementOnBoardInProgress(); }, maxFrames);
    }

    // A wall on the environment layer standing on the tile, as high as a pawn.
    engine::GameObject* AddWall(TilePos tile) {
        engine::GameObject* wall = engine::GameObject::Create("Wall");
        wall->SetLayer(0);
        wall->transform()->SetPosition(glm::vec3(static_cast<float>(tile.x), 1.0f, static_cast<float>(tile.y)));
        wall->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.9f, 2.0f, 0.9f));
        engine::Physics::SyncTransforms();
        return wall;
    }

    static glm::vec3 Direction(TilePos from, TilePos to) {
        return glm::normalize(glm::vec3(static_cast<float>(to.x - from.x), 0.0f, static_cast<float>(to.y - from.y)));
    }

    static std::size_t Posts(const char* name) { return engine::Audio::recorder()->CountPosts(name); }

    // Pawn by pawn (matched by instance) and ball by ball (as sets), what a planner reads.
    static void ExpectSameBoard(const virel::AIBoardState& predicted, const virel::AIBoardState& actual,
                                const std::string& label) {
        for (const virel::AIPawnState& p : predicted.PawnStates()) {
            const auto& list = actual.PawnStates();
            const auto found = std::find_if(list.begin(), list.end(), [&](const virel::AIPawnState& a) {
                return a.PawnInstance == p.PawnInstance;
            });
            ASSERT_NE(found, list.end()) << label;
            EXPECT_EQ(found->MapPos, p.MapPos) << label << ": tile of " << p.PawnInstance->name();
            EXPECT_EQ(found->HP, p.HP) << label << ": hit points of " << p.PawnInstance->name();
            EXPECT_EQ(found->AP, p.AP) << label << ": action points of " << p.PawnInstance->name();
            EXPECT_EQ(found->HasBall, p.HasBall) << label << ": ball of " << p.PawnInstance->name();
            EXPECT_EQ(found->IsLocked, p.IsLocked) << label << ": lock of " << p.PawnInstance->name();
        }
        EXPECT_EQ(predicted.PawnStates().size(), actual.PawnStates().size()) << label;
        auto sorted = [](std::vector<TilePos> balls) {
            std::sort(balls.begin(), balls.end(), [](TilePos a, TilePos b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
            return balls;
        };
        EXPECT_EQ(sorted(predicted.StaticBallPositions()), sorted(actual.StaticBallPositions())) << label << ": balls";
    }

    static virel::AIBoardState LiveState() {
        virel::AIBoardState state;
        state.PopulateFromBoard();
        return state;
    }

    static int IndexOf(const virel::AIBoardState& state, const PawnHandler* pawn) {
        const auto& list = state.PawnStates();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].PawnInstance == pawn) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Errors a test provokes on purpose (by a part of their text).
    std::vector<std::string> expectedErrors;
};

} // namespace swaps
