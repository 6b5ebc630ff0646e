// One planning of the computer player for one pawn on a shipped level: the
// board filled, every action sequence over the pawn's permitted kinds walked
// to its action points, the distinct end states kept and each one scored, as
// the controller does before it draws the state to play. The pawn holds the
// ball, has 2 action points and faces the player's three pawns among the
// level's resting balls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/io/Application.h"
#include "engine/io/PlayerPrefs.h"
#include "game/Controllers/GoalAI/GoalOrientedAIController.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "game/Core/Throwing/ThrowHelper.h"
#include "game/GridPathfinding/AStar8x8.h"
#include "game/MetaGame/SaveGameManager.h"

#include "ShippedMatch.h"

namespace {

using virel::AIBoardState;
using virel::CharacterTypes;
using virel::GoalOrientedAIController;
using virel::PawnHandler;
using virel::Team;
using bench::ShippedMatch;
using bench::ThreadMilliseconds;

// Steps 1 to 8 of a planning: caches, permitted kinds, the filled board and its own score, the
// enumeration with de-duplication, and the scores of the distinct end states.
// Argument 1 remembers the throw-line answers as the controller does, 0 asks the physics world each time.
void BM_PlanOneAction(benchmark::State& state, const std::string& levelAsset) {
    const bool remember = state.range(0) != 0;
    ShippedMatch shipped(levelAsset);
    if (!shipped.Ready()) {
        state.SkipWithError("the shipped match did not start");
        return;
    }
    const std::vector<PawnHandler*> computer = shipped.teams->GetTeamList(Team::Team2);
    if (computer.empty()) {
        state.SkipWithError("the level has no computer pawn");
        return;
    }
    PawnHandler* pawn = computer.front();
    if (!pawn->IsHoldingBall()) {
        pawn->HoldBall();
    }
    pawn->SetAP(2);
    GoalOrientedAIController* ai = shipped.ai;
    const GoalOrientedAIController::Goals& goals = ai->GoalsFor(pawn->CharacterType);

    std::vector<const virel::AIActionBase*> kinds;
    std::size_t endStates = 0;
    for (auto _ : state) {
        // Every planning starts cold: nothing remembered from the iteration before.
        state.PauseTiming();
        virel::ThrowHelper::MemoScope::Forget();
        virel::AStar8x8::ForgetDistances();
        state.ResumeTiming();
        std::optional<virel::ThrowHelper::MemoScope> lineMemo;
        if (remember) {
            lineMemo.emplace();
        }
        if (goals.DontBlockBigShotScore != 0.0f) {
            ai->CacheBigshotBlockingTiles();
        }
        ai->CacheBonusTiles();
        ai->GetPermittedActionsForPawn(pawn, goals, 0, kinds);
        AIBoardState current;
        current.PopulateFromBoard();
        int index = -1;
        for (std::size_t i = 0; i < current.PawnStates().size(); ++i) {
            if (current.PawnStates()[i].PawnInstance == pawn) {
                index = static_cast<int>(i);
                break;
            }
        }
        float best = ai->CalculateScore(goals, current, current, index);
        const std::vector<AIBoardState> distinct = ai->EnumerateEndStates(kinds, current, index, pawn->AP(), false);
        for (const AIBoardState& end : distinct) {
            if (!end.Equals(current)) {
                best = std::max(best, ai->CalculateScore(goals, end, current, index));
            }
        }
        endStates = distinct.size();
        benchmark::DoNotOptimize(best);
    }
    state.counters["end_states"] = static_cast<double>(endStates);
    state.counters["kinds"] = static_cast<double>(kinds.size());
}

BENCHMARK_CAPTURE(BM_PlanOneAction, OpenField, std::string("OpenField"))->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlanOneAction, BallsInTheOpen, std::string("BallsInTheOpen"))->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlanOneAction, Courtyard, std::string("Courtyard"))->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlanOneAction, StonePillars, std::string("StonePillars"))->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlanOneAction, WalledCorridors, std::string("WalledCorridors"))->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);


// The thread time inside the planning's own shares of its frames (the outermost line-memo scopes),
// summed while a turn is measured.
double g_scopeOpenedAt = 0.0;
double g_scopedMs = 0.0;
void TimeScopes(bool opened) {
    if (opened) {
        g_scopeOpenedAt = ThreadMilliseconds();
    } else {
        g_scopedMs += ThreadMilliseconds() - g_scopeOpenedAt;
    }
}

// A whole computer turn on a shipped level, every computer pawn given `points` action points when
// the turn opens (99 stands for unlimited, 0 for the points the level gives): the time summed over the turn's frames and the longest
// single frame, which the spread-out planning keeps short, the turn's cost above idle frames, and
// the plannings alone summed over the turn.
void BM_ComputerTurnFrames(benchmark::State& state, const std::string& levelAsset) {
    const int points = static_cast<int>(state.range(0));
    double longestMs = 0.0;
    double turnMs = 0.0;
    double idleMs = 0.0;
    double planningMs = 0.0;
    int frames = 0;
    int planningFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        virel::ThrowHelper::MemoScope::Forget();
        virel::AStar8x8::ForgetDistances();
        auto shipped = std::make_unique<ShippedMatch>(levelAsset);
        if (!shipped->Ready()) {
            state.SkipWithError("the shipped match did not start");
            return;
        }
        // The same match idling in the player's turn: what every frame costs without any planning.
        constexpr int kIdleFrames = 120;
        const double idleStart = ThreadMilliseconds();
        shipped->Frames(kIdleFrames);
        idleMs = (ThreadMilliseconds() - idleStart) / kIdleFrames;
        shipped->match->EndTurn(Team::Team1);
        for (int i = 0; i < 600 && (shipped->match->CurrentActiveTeam() != Team::Team2 ||
                                    shipped->match->IsTurnChangeInProgress);
             ++i) {
            shipped->Frames(1);
        }
        if (points > 0) {
            for (PawnHandler* pawn : shipped->teams->GetTeamList(Team::Team2)) {
                pawn->SetAP(points);
            }
        }
        state.ResumeTiming();
        longestMs = 0.0;
        turnMs = 0.0;
        frames = 0;
        planningFrames = 0;
        double waitMs = 0.0;
        int waitFrames = 0;
        std::vector<double> planningFrameMs;
        g_scopedMs = 0.0;
        virel::ThrowHelper::MemoScope::SetObserver(&TimeScopes);
        for (int i = 0; i < 60 * 60 * 3 && shipped->match->CurrentActiveTeam() == Team::Team2 &&
                        shipped->match->CurrentState() == virel::MatchManager::State::Match;
             ++i) {
            const std::uint64_t scopesBefore = virel::ThrowHelper::MemoScope::OpenedCount();
            // The thread's own processor time: the machine's other load does not count.
            const double start = ThreadMilliseconds();
            shipped->Frames(1);
            const double ms = ThreadMilliseconds() - start;
            longestMs = std::max(longestMs, ms);
            turnMs += ms;
            ++frames;
            if (virel::ThrowHelper::MemoScope::OpenedCount() != scopesBefore) {
                planningFrameMs.push_back(ms);
            } else if (planningFrameMs.empty()) {
                // The wait before the first planning: the turn's own idle frames.
                waitMs += ms;
                ++waitFrames;
            }
        }
        // A planning frame's share of the planning: what it cost above the turn's idle frames.
        const double idleFrameMs = waitFrames > 0 ? waitMs / waitFrames : 0.0;
        planningMs = 0.0;
        for (double ms : planningFrameMs) {
            planningMs += std::max(0.0, ms - idleFrameMs);
        }
        planningFrames = static_cast<int>(planningFrameMs.size());
        virel::ThrowHelper::MemoScope::SetObserver(nullptr);
        state.PauseTiming();
        shipped.reset();
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = longestMs;
    state.counters["turn_ms"] = turnMs;
    state.counters["frames"] = frames;
    // The turn's cost above idling: the planning, and the moves and throws it plays.
    state.counters["beyond_idle_ms"] = std::max(0.0, turnMs - idleMs * frames);
    // The turn's plannings summed: the frames that planned (opened a throw-line memo), each less
    // the average frame of the wait that opens the turn.
    state.counters["planning_ms"] = planningMs;
    state.counters["planning_frames"] = planningFrames;
    // The planning's own work alone: planning_ms less what else those frames did (the played
    // action's start, the interface's rebuilds), which the turn's opening idle frames do not hold.
    state.counters["planning_scoped_ms"] = g_scopedMs;
}

BENCHMARK_CAPTURE(BM_ComputerTurnFrames, OpenField, std::string("OpenField"))
    ->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ComputerTurnFrames, BallsInTheOpen, std::string("BallsInTheOpen"))
    ->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ComputerTurnFrames, WalledCorridors, std::string("WalledCorridors"))
    ->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ComputerTurnFrames, Courtyard, std::string("Courtyard"))
    ->Arg(0)->Arg(2)->Arg(3)->Arg(4)->Arg(99)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ComputerTurnFrames, StonePillars, std::string("StonePillars"))
    ->Arg(0)->Arg(2)->Arg(3)->Arg(4)->Arg(99)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
