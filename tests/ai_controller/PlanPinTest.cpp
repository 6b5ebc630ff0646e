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
    {"OpenField", 11, 17132675858308522953ull},
    {"OpenField", 20261227, 15980475517891055709ull},
    {"BallsInTheOpen", 11, 14411385216855610941ull},
    {"BallsInTheOpen", 20261227, 10649825394167719716ull},
    {"Courtyard", 11, 15508551197757298432ull},
    {"Courtyard", 20261227, 3597730290512004112ull},
    {"StonePillars", 11, 1420274123001343867ull},
    {"StonePillars", 20261227, 759938376060091866ull},
    {"WalledCorridors", 11, 3632169304328096022ull},
    {"WalledCorridors", 20261227, 14375286973638423575ull},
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

    static std::uint64_t CandidatesDigest(const GoalOrientedAIController& ai) {
        std::uint64_t digest = 14695981039346656037ull;
        for (const auto& [state, score] : ai.FinalStateScores()) {
            Mix(digest, state.GetHashCode());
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
        std::uint32_t lastBoard = 0;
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
                if (now.GetHashCode() != lastBoard) {
                    lastBoard = now.GetHashCode();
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
