#pragma once
// A started headless match for the rule abilities: a small level, pawns found
// by tile, shipped ability templates put on pawns, designer fields set from
// JSON, routines run on the board frame by frame, and the check that a
// simulated board agrees with the live one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/Controllers/GoalAI/AIBoardState.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Abilities/IMeleeAttack.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/MatchHarness.h"

namespace rules {

using virel::AbilityTypes;
using virel::BoardManager;
using virel::CharacterTypes;
using virel::PawnHandler;
using virel::Team;
using virel::TilePos;

class RulesMatch : public vtest::MatchHarness {
protected:
    void TearDown() override {
        for (const std::string& line : _log.errors()) {
            const bool expected = std::any_of(expectedErrors.begin(), expectedErrors.end(), [&](const std::string& text) {
                return line.find(text) != std::string::npos;
            });
            if (!expected) {
                ADD_FAILURE() << "unexpected error: " << line;
            }
        }
        virel::AbilityEvents::ClearAllListeners();
        MatchHarness::TearDown();
    }

    // The player's lineup on the level's start tiles, the opponents from its first team; the player's turn.
    void Open(const std::vector<CharacterTypes>& lineup, const std::string& levelJson) {
        AddSaveService();
        save->Lineup() = lineup;
        ASSERT_TRUE(LoadMatch(engine::Json::parse(levelJson)));
        ASSERT_TRUE(StartMatch());
        // The map's ground and a rim, so balls come to rest on the board.
        AddBox(glm::vec3(3.5f, -0.1f, 3.5f), glm::vec3(8.4f, 0.2f, 8.4f));
        AddBox(glm::vec3(-0.6f, 0.5f, 3.5f), glm::vec3(0.2f, 1.0f, 8.4f));
        AddBox(glm::vec3(7.6f, 0.5f, 3.5f), glm::vec3(0.2f, 1.0f, 8.4f));
        AddBox(glm::vec3(3.5f, 0.5f, -0.6f), glm::vec3(8.4f, 1.0f, 0.2f));
        AddBox(glm::vec3(3.5f, 0.5f, 7.6f), glm::vec3(8.4f, 1.0f, 0.2f));
    }


    PawnHandler* At(TilePos tile) const { return board->GetPawnOnMapPos(tile); }

    // Stands the pawn on the tile at once, as a scripted placement does.
    void Place(PawnHandler* pawn, TilePos tile) {
        pawn->transform()->SetPosition(glm::vec3(static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.y)));
        Run(board->AssignPawnToMapPos(pawn, tile));
    }

    // The shipped template of the type on the pawn, and its component of class T.
    template <typename T>
    T* Ability(PawnHandler* pawn, AbilityTypes type) {
        pawn->SetAbility(type);
        T* component = nullptr;
        EXPECT_TRUE(pawn->TryGetAbilityComponent(component)) << "the template of " << virel::ToString(type);
        return component;
    }

    // Designer fields, read as a template would set them.
    static void Configure(engine::Component* component, const engine::Json& fields) {
        engine::Archive reader = engine::Archive::Reader(fields, "test fields");
        component->Serialize(reader);
    }

    // Runs the routine on the board until it and every movement on the board are over.
    void Run(engine::Routine routine, int maxFrames = 1200) {
        engine::Coroutine running = board->StartCoroutine(std::move(routine));
        ASSERT_TRUE(RunUntil(
            [&] {
                return !running.IsRunning() && !board->MovementOnBoardInProgress() &&
                       !teams->AreDeadPawnsPendingCleanUp();
            },
            maxFrames));
    }

    void Melee(PawnHandler* attacker, PawnHandler* target) {
        virel::IMeleeAttack* attack = nullptr;
        ASSERT_TRUE(attacker->TryGetAbilityComponent(attack));
        Run(board->MeleeDamageRoutine(attack, attacker, target));
    }

    // Every simulated pawn against its live pawn, and the resting balls.
    void ExpectBoardMatches(const virel::AIBoardState& simulated, const std::string& label) const {
        for (const virel::AIPawnState& entry : simulated.PawnStates()) {
            PawnHandler* pawn = entry.PawnInstance;
            ASSERT_NE(pawn, nullptr) << label;
            const std::string who = label + ": " + pawn->gameObject()->name() + " " + virel::ToText(entry.MapPos);
            EXPECT_EQ(pawn->HP(), entry.HP) << who;
            EXPECT_EQ(pawn->AP(), entry.AP) << who;
            EXPECT_EQ(pawn->MapPos(), entry.MapPos) << who;
            EXPECT_EQ(pawn->IsHoldingBall(), entry.HasBall) << who;
        }
        std::vector<TilePos> live = board->GetTilesWithStaticBalls().ToList();
        std::vector<TilePos> simulatedBalls = simulated.StaticBallPositions();
        auto less = [](TilePos a, TilePos b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
        std::sort(live.begin(), live.end(), less);
        std::sort(simulatedBalls.begin(), simulatedBalls.end(), less);
        EXPECT_EQ(live, simulatedBalls) << label;
    }

    static int IndexOf(const virel::AIBoardState& state, const PawnHandler* pawn) {
        const auto& pawns = state.PawnStates();
        for (std::size_t i = 0; i < pawns.size(); ++i) {
            if (pawns[i].PawnInstance == pawn) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Errors a test provokes on purpose (substrings).
    std::vector<std::string> expectedErrors;
};

} // namespace rules
