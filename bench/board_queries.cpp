// Movement ranges and grid path search on a crowded board: a walled map with
// six pawns, extra obstacles and the knocked-out marker.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/Core/Abilities/IMovementSpeedBuff.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/ManagerHelpers/PawnMovementCalculationHelper.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Pathfinding/Pathfinding.h"

namespace {

using virel::PawnHandler;
using virel::Team;
using virel::TilePos;

class PlusOneRange : public virel::IMovementSpeedBuff {
public:
    int GetMovementSpeed() override { return 1; }
};

class CrowdedBoard {
public:
    CrowdedBoard() {
        engine::Debug::SetEchoToStderr(false);
        engine::GameObject* object =
            engine::Templates::Instantiate("board/Board", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        board = object->GetComponent<virel::BoardManager>();
        virel::LevelData* level = nullptr;
        {
            engine::Engine::BuildScope scope(_engine);
            level = engine::GameObject::Create("Level")->AddComponent<virel::LevelData>();
            const engine::Json fields{{"_levelAsset", "WalledCorridors"}, {"BlockedTiles", {{3, 3}, {5, 6}, {1, 5}}}};
            engine::Archive reader = engine::Archive::Reader(fields, "bench level");
            level->Serialize(reader);
        }
        loaded = board->LoadBoard(level);
        const std::vector<std::pair<TilePos, Team>> placement = {
            {{1, 0}, Team::Team1}, {{3, 1}, Team::Team1}, {{6, 0}, Team::Team1},
            {{6, 7}, Team::Team2}, {{4, 6}, Team::Team2}, {{1, 7}, Team::Team2}};
        for (const auto& [tile, team] : placement) {
            engine::GameObject* pawnObject = engine::GameObject::Create("Pawn");
            pawnObject->transform()->SetPosition(glm::vec3(tile.x, 0, tile.y));
            auto* pawn = pawnObject->AddComponent<PawnHandler>();
            pawn->PawnTeam = team;
            pawn->MovementRange = 3;
            pawn->SetMapPos(tile);
            pawn->SetNewHP(3, 3);
            board->RegisterPawn(pawn, false);
            pawns.push_back(pawn);
        }
        board->AddKoedVirelToBoard({2, 4}, false);
    }

    engine::Engine _engine;
    virel::BoardManager* board = nullptr;
    std::vector<PawnHandler*> pawns;
    bool loaded = false;
};

void BM_MovementRangeFill(benchmark::State& state) {
    CrowdedBoard crowd;
    if (!crowd.loaded) {
        state.SkipWithError("the level did not load");
        return;
    }
    const int range = static_cast<int>(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        PawnHandler* pawn = crowd.pawns[i++ % crowd.pawns.size()];
        benchmark::DoNotOptimize(crowd.board->GetStandardMovementTilesForPawn(pawn, range, false).size());
    }
}
BENCHMARK(BM_MovementRangeFill)->Arg(3)->Arg(6)->Arg(14);

void BM_MovementRangeWithBonusRing(benchmark::State& state) {
    CrowdedBoard crowd;
    if (!crowd.loaded) {
        state.SkipWithError("the level did not load");
        return;
    }
    std::vector<TilePos> bonus;
    PlusOneRange buff;
    std::size_t i = 0;
    for (auto _ : state) {
        PawnHandler* pawn = crowd.pawns[i++ % crowd.pawns.size()];
        benchmark::DoNotOptimize(
            crowd.board->MovementCalculator().GetMovementTilesForPawn(pawn, pawn->MapPos(), bonus, &buff, 3, false).size());
    }
}
BENCHMARK(BM_MovementRangeWithBonusRing);

// The computer team's move evaluation: many targets from one start, the fill reused.
void BM_PathDistanceSameStart(benchmark::State& state) {
    CrowdedBoard crowd;
    if (!crowd.loaded) {
        state.SkipWithError("the level did not load");
        return;
    }
    PawnHandler* pawn = crowd.pawns[4];
    int target = 0;
    for (auto _ : state) {
        const TilePos to(target % 8, (target / 8) % 8);
        ++target;
        benchmark::DoNotOptimize(crowd.board->GetPathDistance(pawn, pawn->MapPos(), to));
    }
}
BENCHMARK(BM_PathDistanceSameStart);

void BM_AStarDistance(benchmark::State& state) {
    CrowdedBoard crowd;
    if (!crowd.loaded) {
        state.SkipWithError("the level did not load");
        return;
    }
    std::vector<std::pair<TilePos, TilePos>> queries;
    for (int s = 0; s < 64; s += 5) {
        for (int g = 63; g >= 0; g -= 7) {
            queries.emplace_back(TilePos(s % 8, s / 8), TilePos(g % 8, g / 8));
        }
    }
    std::size_t i = 0;
    int found = 0;
    for (auto _ : state) {
        const auto& [start, goal] = queries[i++ % queries.size()];
        int distance = 0;
        found += virel::Pathfinding::TryCalculateDistance(start, goal, Team::Team2, distance, true) ? 1 : 0;
        benchmark::DoNotOptimize(distance);
    }
    state.counters["reachable"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AStarDistance);

void BM_AStarPathAcrossTheBoard(benchmark::State& state) {
    CrowdedBoard crowd;
    if (!crowd.loaded) {
        state.SkipWithError("the level did not load");
        return;
    }
    std::vector<TilePos> path;
    path.reserve(63);
    for (auto _ : state) {
        benchmark::DoNotOptimize(virel::Pathfinding::TryCalculatePath({6, 7}, {0, 0}, Team::Team2, path, false));
    }
    state.counters["steps"] = static_cast<double>(path.size());
}
BENCHMARK(BM_AStarPathAcrossTheBoard);

} // namespace
