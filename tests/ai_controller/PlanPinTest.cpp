// The computer's choices on the shipped levels, pinned: for each level and
// match seed, the candidates of every planning (their states and scores) and
// the board after every played action over two computer turns. Work that only
// makes planning cheaper must leave every digest as it stands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "AIMatchFixture.h"
#include "game/Controllers/GoalAI/GoalOrientedAIController.h"
#include "game/HelperClasses/MatchSeed.h"

namespace {

using aitest::CharacterTypes;
using aitest::Team;
using virel::AIBoardState;
using virel::GoalOrientedAIController;
using virel::MatchManager;
using virel::MatchSeed;

constexpr int kTurnFrameCap = 60 * 60 * 3;

struct PinnedPlay {
    const char* level;
    int seed;
    std::uint64_t digest;
};

// Recorded on the code before the planning was made cheaper.
const PinnedPlay kPinned[] = {
    {"OpenField", 11, 7578997634944451503ull},
    {"OpenField", 20261227, 4915311350019045234ull},
    {"BallsInTheOpen", 11, 6819858966927736413ull},
    {"BallsInTheOpen", 20261227, 12309295098617559693ull},
    {"Courtyard", 11, 2038478856494041573ull},
    {"Courtyard", 20261227, 11186358701006535126ull},
    {"StonePillars", 11, 3782450247254913793ull},
    {"StonePillars", 20261227, 7231360050477625256ull},
    {"WalledCorridors", 11, 5215033979569092646ull},
    {"WalledCorridors", 20261227, 3248222749691180399ull},
};

class PlanPin : public aitest::AIMatch {
protected:
    void TearDown() override {
        MatchSeed::SetFixed(std::nullopt);
        AIMatch::TearDown();
    }

    static void Mix(std::uint64_t& digest, std::uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            digest ^= (value >> (8 * i)) & 0xffu;
            digest *= 1099511628211ull;
        }
    }

    // A state without the pawns' instance ids, which depend on what the process built before.
    static std::uint64_t StateDigest(const AIBoardState& state) {
        std::uint64_t digest = 14695981039346656037ull;
        for (const virel::AIPawnState& pawn : state.PawnStates()) {
            Mix(digest, pawn.PawnInstance != nullptr ? static_cast<std::uint64_t>(pawn.PawnInstance->CharacterType) : 99u);
            for (int value : {static_cast<int>(pawn.Team), pawn.HP, pawn.AP, static_cast<int>(pawn.HasBall),
                              static_cast<int>(pawn.AbilityActivated), pawn.ChargedBallDamage,
                              static_cast<int>(pawn.IsLocked), pawn.MapPos.x, pawn.MapPos.y}) {
                Mix(digest, static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
            }
        }
        for (const virel::TilePos& ball : state.StaticBallPositions()) {
            Mix(digest, static_cast<std::uint64_t>(ball.x * 64 + ball.y));
        }
        return digest;
    }

    static std::uint64_t CandidatesDigest(const GoalOrientedAIController& ai) {
        std::uint64_t digest = 14695981039346656037ull;
        for (const auto& [state, score] : ai.FinalStateScores()) {
            Mix(digest, StateDigest(state));
            Mix(digest, static_cast<std::uint64_t>(std::llround(static_cast<double>(score) * 1000.0)));
        }
        Mix(digest, ai.FinalStateScores().size());
        return digest;
    }

    // One line per played plan and per change of the board, over two computer turns.
    std::vector<std::string> Play(const char* level, int seed) {
        std::vector<std::string> trace;
        MatchSeed::SetFixed(seed);
        AddSaveService();
        save->Lineup() = {CharacterTypes::Virel, CharacterTypes::Lu, CharacterTypes::Jayce};
        if (!LoadMatchAsset(level)) {
            ADD_FAILURE() << level << ": the match did not load";
            return trace;
        }
        AddEnvironment();
        if (!StartMatch()) {
            ADD_FAILURE() << level << ": the match did not start";
            return trace;
        }
        engine::GameObject* holder = engine::GameObject::Find("GoalOrientedAI");
        auto* ai = holder != nullptr ? holder->GetComponent<GoalOrientedAIController>() : nullptr;
        if (ai == nullptr) {
            ADD_FAILURE() << level << ": no computer player";
            return trace;
        }
        std::uint64_t lastCandidates = CandidatesDigest(*ai);
        std::uint64_t lastBoard = 0;
        for (int turn = 0; turn < 2 && match->CurrentState() == MatchManager::State::Match; ++turn) {
            if (!EndTurnAndWait()) {
                ADD_FAILURE() << level << ": the computer's turn did not begin";
                return trace;
            }
            for (int frame = 0; frame < kTurnFrameCap && match->CurrentState() == MatchManager::State::Match &&
                                (match->CurrentActiveTeam() == Team::Team2 || match->IsTurnChangeInProgress);
                 ++frame) {
                Frames(1);
                // Only a played plan is written down: how many frames a planning spans is not pinned.
                AIBoardState now;
                now.PopulateFromBoard();
                if (StateDigest(now) != lastBoard) {
                    lastBoard = StateDigest(now);
                    const std::uint64_t candidates = CandidatesDigest(*ai);
                    if (candidates != lastCandidates) {
                        lastCandidates = candidates;
                        trace.push_back("plan of " + std::to_string(ai->FinalStateScores().size()) +
                                        " candidates " + std::to_string(candidates));
                    }
                    trace.push_back("board " + std::to_string(lastBoard));
                }
            }
        }
        return trace;
    }
};

TEST_F(PlanPin, ChosenPlansOnShippedLevelsStayAsRecorded) {
    bool first = true;
    for (const PinnedPlay& pinned : kPinned) {
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        const std::vector<std::string> trace = Play(pinned.level, pinned.seed);
        std::uint64_t digest = 14695981039346656037ull;
        std::string shown;
        for (const std::string& line : trace) {
            for (char c : line) {
                Mix(digest, static_cast<unsigned char>(c));
            }
            shown += "\n  " + line;
        }
        EXPECT_GE(trace.size(), 2u) << pinned.level << " seed " << pinned.seed << ": the computer never planned";
        EXPECT_EQ(digest, pinned.digest) << pinned.level << " seed " << pinned.seed << shown;
    }
}

} // namespace
