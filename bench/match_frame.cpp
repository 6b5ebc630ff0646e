// An idle match frame (a shipped level, six pawns, the player's turn open and
// nothing touched) against an empty engine frame, and the load of a level
// into a match: cold (the first match the process builds) and warm (every
// later one, which may reuse what the first one read).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ShippedMatch.h"

namespace {

void BM_EmptyEngineFrame(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine engine;
    engine.Frame(1.0f / 60.0f);
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
    }
}

void BM_IdleMatchFrame(benchmark::State& state, const std::string& levelAsset) {
    bench::ShippedMatch shipped(levelAsset);
    if (!shipped.Ready()) {
        state.SkipWithError("the shipped match did not start");
        return;
    }
    auto pawnCount = [&shipped] {
        return shipped.teams->GetTeamList(virel::Team::Team1).size() +
               shipped.teams->GetTeamList(virel::Team::Team2).size();
    };
    // Six pawns whatever opponent team the level drew: the rest stand on free tiles of the far half.
    for (int x = 0; x < 8 && pawnCount() < 6; ++x) {
        for (int y = 7; y >= 4 && pawnCount() < 6; --y) {
            if (shipped.board->GetBoardMovableStateForTile({x, y}) == virel::BoardMovableState::Movable) {
                shipped.teams->CreatePawn(virel::CharacterTypes::KidForest, {x, y}, virel::Team::Team2, 1, true, false);
            }
        }
    }
    shipped.Frames(60);
    state.counters["pawns"] = static_cast<double>(pawnCount());
    for (auto _ : state) {
        shipped.Frames(1);
    }
}

// Iteration 1 is the process's first match; the benchmark runs first in its program for that.
void BM_LevelLoad(benchmark::State& state, const std::string& levelAsset) {
    double coldMs = 0.0;
    double warmMs = 0.0;
    int warmLoads = 0;
    for (auto _ : state) {
        auto shipped = std::make_unique<bench::ShippedMatch>(levelAsset);
        if (!shipped->Ready()) {
            state.SkipWithError("the shipped match did not start");
            return;
        }
        if (coldMs == 0.0) {
            coldMs = shipped->loadMs;
        } else {
            warmMs += shipped->loadMs;
            ++warmLoads;
        }
        state.PauseTiming();
        shipped.reset();
        state.ResumeTiming();
    }
    state.counters["cold_ms"] = coldMs;
    state.counters["warm_ms"] = warmLoads > 0 ? warmMs / warmLoads : 0.0;
}

BENCHMARK_CAPTURE(BM_LevelLoad, Courtyard, std::string("Courtyard"))->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyEngineFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IdleMatchFrame, Courtyard, std::string("Courtyard"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IdleMatchFrame, StonePillars, std::string("StonePillars"))->Unit(benchmark::kMicrosecond);

} // namespace
