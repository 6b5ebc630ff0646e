// A whole computer-against-computer match, played twice from one match seed,
// gives the same match frame for frame; another seed gives another match.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AIMatchFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "game/Controllers/GoalAI/GoalOrientedAIController.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/HelperClasses/MatchSeed.h"

namespace {

using aitest::CharacterTypes;
using aitest::PawnHandler;
using aitest::Team;
using virel::MatchManager;
using virel::MatchSeed;

constexpr int kMatchFrameCap = 60 * 60 * 30;  // half an hour of game time

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

class MatchReplay : public aitest::AIMatch {
protected:
    void TearDown() override {
        MatchSeed::SetFixed(std::nullopt);
        AIMatch::TearDown();
    }

    struct Played {
        std::vector<std::string> trace;  // one line per frame
        std::string outcome;
    };

    // The match on a shipped level with the computer playing both sides, from its loadout to its end.
    Played Play(int seed) {
        Played played;
        events.clear();
        MatchSeed::SetFixed(seed);
        AddSaveService();
        save->Lineup() = {CharacterTypes::Virel, CharacterTypes::Lu, CharacterTypes::Jayce};
        if (!LoadMatchAsset("OpenField")) {
            ADD_FAILURE() << "the match did not load";
            return played;
        }
        AddEnvironment();
        {
            engine::Engine::BuildScope scope(eng());
            const engine::Json controller = {
                {"name", "PlayerSideAI"},
                {"components", {{{"type", "GoalOrientedAIController"}, {"fields", {{"_teamToControl", 0}}}}}}};
            engine::Templates::Build(controller, "replay test", nullptr, match->gameObject()->scene());
        }
        if (!StartMatch()) {
            ADD_FAILURE() << "the match did not start";
            return played;
        }
        for (int frame = 0; frame < kMatchFrameCap && match->CurrentState() == MatchManager::State::Match; ++frame) {
            Frames(1);
            played.trace.push_back(FrameLine());
        }
        played.outcome = match->CurrentState() == MatchManager::State::Match ? "unfinished" : "ended";
        for (const std::string& event : events) {
            played.outcome += ", " + event;
        }
        return played;
    }

    // Everything that shows the match's course: whose turn, every pawn and the ball, in full precision.
    std::string FrameLine() {
        std::string line = "team " + std::to_string(static_cast<int>(match->CurrentActiveTeam()));
        for (PawnHandler* pawn : teams->GetAllActivePawns()) {
            const glm::vec3 p = pawn->transform()->position();
            line += " | " + std::to_string(static_cast<int>(pawn->CharacterType)) + " hp " + std::to_string(pawn->HP()) +
                    " ap " + std::to_string(pawn->AP()) + " ball " + std::to_string(pawn->IsHoldingBall()) + " at " +
                    Number(p.x) + "," + Number(p.y) + "," + Number(p.z);
        }
        if (const auto* ball = eng().FindObjectOfType<virel::DynamicBallHandler>()) {
            const glm::vec3 p = ball->transform()->position();
            line += " | flying ball " + Number(p.x) + "," + Number(p.y) + "," + Number(p.z);
        }
        for (const virel::TilePos& tile : board->GetTilesWithStaticBalls().ToList()) {
            line += " | ball " + virel::ToText(tile);
        }
        return line;
    }
};

TEST_F(MatchReplay, OneSeedReplaysAWholeComputerMatchFrameForFrame) {
    const Played first = Play(20261227);
    TearDown();
    SetUp();
    const Played second = Play(20261227);

    ASSERT_FALSE(first.trace.empty());
    EXPECT_EQ(first.outcome.rfind("ended", 0), 0u) << "the match ran to its end: " << first.outcome;
    EXPECT_NE(first.outcome.find("Concluded"), std::string::npos) << first.outcome;
    ASSERT_EQ(first.trace.size(), second.trace.size()) << first.outcome << " / " << second.outcome;
    for (std::size_t frame = 0; frame < first.trace.size(); ++frame) {
        ASSERT_EQ(first.trace[frame], second.trace[frame]) << "the runs part at frame " << frame;
    }
    EXPECT_EQ(first.outcome, second.outcome);

    // The seed is what decides: another one plays another match.
    TearDown();
    SetUp();
    const Played other = Play(7);
    EXPECT_NE(other.trace, first.trace);
}

} // namespace
