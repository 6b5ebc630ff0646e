#pragma once
// A loaded match in the player's first turn with pawns placed by the team
// manager and given their shipped ability templates, a routine runner that
// outlives the match scene, and the board as the computer player sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "game/Controllers/GoalAI/AIBoardState.h"
#include "game/Core/Abilities/AbilityComposition.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "tests/support/MatchHarness.h"

namespace vtest {

// Runs one routine as its own coroutine and notes when it has ended.
class RoutineRunner : public engine::Component {
public:
    void Run(engine::Routine routine) {
        done = false;
        StartCoroutine(Wrap(std::move(routine)));
    }
    bool done = true;

private:
    engine::Routine Wrap(engine::Routine routine) {
        co_await std::move(routine);
        done = true;
    }
};

// One pawn's state as both the real board and the simulation describe it.
struct PawnSummary {
    virel::PawnHandler* pawn = nullptr;
    virel::TilePos tile{0, 0};
    int hp = 0;
    int ap = 0;
    bool hasBall = false;
    friend bool operator==(const PawnSummary&, const PawnSummary&) = default;
};

inline std::string Describe(const PawnSummary& s) {
    return virel::ToText(s.tile) + " hp " + std::to_string(s.hp) + " ap " + std::to_string(s.ap) +
           (s.hasBall ? " ball" : "");
}

class AbilityMatch : public MatchHarness {
protected:
    static constexpr const char* kElsewhere = "AbilityTestElsewhere";

    void SetUp() override {
        MatchHarness::SetUp();
        engine::SceneManager::RegisterBuilder(kElsewhere, [](engine::Scene&) {});
    }
    void TearDown() override {
        engine::SceneManager::UnregisterBuilder(kElsewhere);
        virel::AbilityEvents::ClearAllListeners();
        MatchHarness::TearDown();
    }

    // One player pawn and one opponent far apart, no balls, in the player's first turn.
    bool LoadSmallMatch(engine::Json extraLevelFields = engine::Json::object()) {
        engine::Json level{{"PlayerStartTiles", {{0, 0}}},
                           {"OpponentStartTiles", {{7, 7}}},
                           {"TeamCompositionOverride", {"Lu"}},
                           {"OpponentTeams", {{{"Team", {"KidForest"}}}}},
                           {"BallTiles", engine::Json::array()},
                           {"SkipLoadoutPhase", true}};
        for (auto it = extraLevelFields.begin(); it != extraLevelFields.end(); ++it) {
            level[it.key()] = it.value();
        }
        if (!LoadMatch(level)) {
            return false;
        }
        return RunUntil([this] {
            return match->CurrentState() == virel::MatchManager::State::Match && !match->IsTurnChangeInProgress &&
                   match->CurrentActiveTeam() == virel::Team::Team1 && !board->MovementOnBoardInProgress();
        });
    }

    // A pawn made by the team manager on the tile, with the ability's shipped template.
    virel::PawnHandler* Place(virel::TilePos tile, virel::Team team, virel::AbilityTypes ability,
                              virel::CharacterTypes type = virel::CharacterTypes::Jayce) {
        virel::PawnHandler* pawn = teams->CreatePawn(type, tile, team, 1, true, false);
        if (pawn != nullptr) {
            pawn->SetAbility(ability);
            pawn->SetAPToFull(true);
        }
        return pawn;
    }

    template <typename T>
    static T* AbilityOf(virel::PawnHandler* pawn) {
        T* component = nullptr;
        if (pawn != nullptr && pawn->GetAbilityComposition() != nullptr) {
            pawn->GetAbilityComposition()->TryGetAbilityComponent(component);
        }
        return component;
    }

    // A runner on an object kept across scene loads, so it outlives the match.
    RoutineRunner* Runner() {
        if (_runner == nullptr) {
            engine::GameObject* object = engine::GameObject::Create("TestRoutineRunner");
            engine::DontDestroyOnLoad(object);
            _runner = object->AddComponent<RoutineRunner>();
        }
        return _runner;
    }

    // Runs the routine to its end (and the board to rest); false after maxFrames.
    bool RunToEnd(engine::Routine routine, int maxFrames = 600) {
        RoutineRunner* runner = Runner();
        runner->Run(std::move(routine));
        // At least one frame, so that deferred destruction has run before the next scene load.
        Frames(1);
        return RunUntil([this, runner] { return runner->done && !board->MovementOnBoardInProgress(); }, maxFrames);
    }

    // Replaces every scene by an empty one (the match scene unloads).
    void LeaveMatch() {
        engine::SceneManager::LoadScene(kElsewhere);
        match = nullptr;
        board = nullptr;
        teams = nullptr;
        Frames(1);
    }

    // The computer player's view of the live board.
    static virel::AIBoardState BoardState() {
        virel::AIBoardState state;
        state.PopulateFromBoard();
        return state;
    }
    static int IndexOf(const virel::AIBoardState& state, const virel::PawnHandler* pawn) {
        const auto& pawns = state.PawnStates();
        for (std::size_t i = 0; i < pawns.size(); ++i) {
            if (pawns[i].PawnInstance == pawn) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    static std::vector<PawnSummary> Summaries(const virel::AIBoardState& state) {
        std::vector<PawnSummary> out;
        for (const virel::AIPawnState& p : state.PawnStates()) {
            out.push_back(PawnSummary{p.PawnInstance, p.MapPos, p.HP, p.AP, p.HasBall});
        }
        std::sort(out.begin(), out.end(), [](const PawnSummary& a, const PawnSummary& b) { return a.pawn < b.pawn; });
        return out;
    }
    static std::vector<virel::TilePos> SortedBalls(const virel::AIBoardState& state) {
        std::vector<virel::TilePos> balls = state.StaticBallPositions();
        std::sort(balls.begin(), balls.end(),
                  [](const virel::TilePos& a, const virel::TilePos& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        return balls;
    }

    // The live board's resting-ball tiles, in board order.
    std::vector<virel::TilePos> BallTiles() const { return board->GetTilesWithStaticBalls().ToList(); }

    void ExpectNoErrors() {
        for (const auto& line : _log.errors()) {
            ADD_FAILURE() << "unexpected error: " << line;
        }
    }

    RoutineRunner* _runner = nullptr;
};

} // namespace vtest
