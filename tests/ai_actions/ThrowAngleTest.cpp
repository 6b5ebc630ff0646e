// The computer's throw-angle error: its range by settings and run, and its
// side by frame.
#include <cmath>
#include <memory>

#include "engine/core/Time.h"
#include "game/Controllers/GoalAI/AIHelpers.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/MetaGame/ChallengeDefinition.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "tests/ai_actions/AIActionsMatch.h"

namespace vtest {
namespace {

using virel::AccuracyType;
using virel::AIHelpers;

// Checks the error put on the computer's throws: the range in degrees from GetThrowErrorRange,
// then the angles in radians from GetRandomizedThrowAngle. No ball is thrown; the aim is taken
// from the first action of a simulated board that the fixture writes by hand. The accuracy
// setting, the save data and the run are shared state that the range depends on, so each case sets
// all of them before asking.
class ThrowAngle : public AIActionsMatch {
protected:
    void SetUp() override {
        AIActionsMatch::SetUp();
        AILayout layout;
        layout.players = {{1, 3}};
        layout.opponents = {{4, 3}};
        ASSERT_TRUE(Start(layout));
        thrower = At({1, 3});
        ASSERT_NE(thrower, nullptr);
        ASSERT_NE(thrower->CharacterDefinition(), nullptr);
        AddRunService();
        aimedEast = Filled();
        // Makes the board look as if one throw had been simulated, from (1, 3) to (4, 3). That aim
        // is due east, which is angle 0.
        aimedEast.ActionCount = 1;
        aimedEast.FirstAction = {virel::AIActionTypes::Throw, {4, 3}};
    }

    virel::PawnHandler* thrower = nullptr;
    virel::AIBoardState aimedEast;
};

// Easy widens the range only if the tutorial is done and the match is neither a nightmare run nor
// a challenge floor. Each row breaks one of these conditions.
TEST_F(ThrowAngle, EasyAccuracyWidensTheRangeOnlyInAStoryMatchAfterTheTutorial) {
    struct Case {
        const char* name;
        AccuracyType accuracy;
        bool tutorialDone;
        bool nightmare;
        bool challenge;
        bool widened;
    } cases[] = {
        {"normal", AccuracyType::Normal, true, false, false, false},
        {"easy", AccuracyType::Easy, true, false, false, true},
        {"easy in the tutorial", AccuracyType::Easy, false, false, false, false},
        {"easy on a nightmare run", AccuracyType::Easy, true, true, false, false},
        {"easy on a challenge floor", AccuracyType::Easy, true, false, true, false},
        {"normal on a nightmare run", AccuracyType::Normal, true, true, false, false},
    };
    const virel::CharacterDefAsset& definition = *thrower->CharacterDefinition();
    const virel::DifficultySettings& difficulty = match->DifficultySettings();
    // With nothing to add, the widened and the plain range would be equal and the rows could not
    // tell them apart.
    ASSERT_GT(difficulty.AddedMinimumAccuracy + difficulty.AddedMaximumAccuracy, 0.0f);
    for (const Case& c : cases) {
        virel::SettingsPref::SetAccuracy(c.accuracy);
        save->saveData()->RunShufflerData.ChapterIndex = c.tutorialDone ? 1 : 0;
        save->saveData()->NightmareRun = c.nightmare;
        // An empty definition is enough to mark a challenge floor; nullptr clears the one from an
        // earlier row.
        run->SetCurrentChallengeLevel(c.challenge ? std::make_shared<virel::ChallengeDefinition>() : nullptr);
        float minDegrees = 0.0f;
        float maxDegrees = 0.0f;
        AIHelpers::GetThrowErrorRange(thrower, minDegrees, maxDegrees);
        const float addedMin = c.widened ? difficulty.AddedMinimumAccuracy : 0.0f;
        const float addedMax = c.widened ? difficulty.AddedMaximumAccuracy : 0.0f;
        EXPECT_FLOAT_EQ(minDegrees, definition.MinShootAngle + addedMin) << c.name;
        EXPECT_FLOAT_EQ(maxDegrees, definition.MaxShootAngle + addedMax) << c.name;

        // Every throw misses by an error within the range.
        for (int i = 0; i < 20; ++i) {
            // The aim is 0, so the angle returned is the error itself. Its sign depends on the
            // frame, hence the absolute value.
            const float degrees = std::fabs(AIHelpers::GetRandomizedThrowAngle(thrower, aimedEast)) * 180.0f / 3.14159265f;
            EXPECT_GE(degrees, minDegrees - 1e-3f) << c.name;
            EXPECT_LE(degrees, maxDegrees + 1e-3f) << c.name;
        }
    }
}

TEST_F(ThrowAngle, TheErrorTurnsOneWayOnEvenFramesAndTheOtherOnOdd) {
    virel::SettingsPref::SetAccuracy(AccuracyType::Normal);
    // Aimed north from (1, 3) at (1, 6): the aim is a quarter turn.
    aimedEast.FirstAction.ActionTarget = {1, 6};
    const float aim = 3.14159265f / 2.0f;
    // Four frames in a row cover even and odd twice each. A strict comparison is used, so an error
    // of exactly 0 would fail.
    for (int frame = 0; frame < 4; ++frame) {
        const float angle = AIHelpers::GetRandomizedThrowAngle(thrower, aimedEast);
        if (engine::Time::frameCount() % 2 == 0) {
            EXPECT_GT(angle, aim) << "frame " << engine::Time::frameCount();
        } else {
            EXPECT_LT(angle, aim) << "frame " << engine::Time::frameCount();
        }
        Frames(1);
    }
}

} // namespace
} // namespace vtest
