// The level-script skeleton driven through a real match: which parts run after a
// resume or a reset, what index is saved, and that input-off sections always
// balance out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/LevelScripts/BaseLevelScript.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/MatchHarness.h"

namespace probe {

// Three parts; each notes its start and waits until the test releases it.
class PartsScript : public virel::BaseLevelScript {
public:
    bool SaveGameEnabled() const override { return saving; }
    std::optional<std::vector<PartFactory>> GetRoutineParts() override {
        std::vector<PartFactory> parts;
        for (int i = 0; i < 3; ++i) {
            parts.push_back([this, i] { return Part(i); });
        }
        return parts;
    }
    void AllRoutinesPartsComplete() override { ++completed; }
    void AllRoutinesPartsCompleteOnLoad() override { ++completedOnLoad; }

    engine::Routine Part(int index) {
        begun.push_back(index);
        released[index] = false;
        co_await WaitForCondition([this, index] { return released[index]; });
    }

    static inline bool saving = true;
    std::vector<int> begun;
    bool released[3] = {false, false, false};
    int completed = 0;
    int completedOnLoad = 0;
};

// One part that nests input-off sections: a section, inside it a timed input-off wait.
class NestedInputScript : public virel::BaseLevelScript {
public:
    std::optional<std::vector<PartFactory>> GetRoutineParts() override {
        return std::vector<PartFactory>{[this] { return Nested(); }};
    }
    engine::Routine Nested() {
        ++starts;
        virel::DisabledInputSection outer = virel::DisabledInputSection::Begin();
        co_await WaitForSecondsDisableInput(1.0f);
        innerDone = true;
        co_await WaitForSeconds(1.0f);
        outerDone = true;
    }
    int starts = 0;
    bool innerDone = false;
    bool outerDone = false;
};

} // namespace probe

ENGINE_REGISTER_COMPONENT_AS(probe::PartsScript, PartsScript);
ENGINE_REGISTER_COMPONENT_AS(probe::NestedInputScript, NestedInputScript);

namespace {

class LevelScriptFramework : public vtest::MatchHarness {
protected:
    template <typename T>
    T* LoadWithScript(const char* type, int savedIndex) {
        AddSaveService();
        save->SetLevelScriptRoutineIndex(savedIndex);
        extraLevelObjects.push_back({{"name", "Script"}, {"components", {{{"type", type}}}}});
        if (!LoadMatchAsset("OpenField")) {
            return nullptr;
        }
        engine::GameObject* object = engine::GameObject::Find("Script");
        return object ? object->GetComponent<T>() : nullptr;
    }
    void TearDown() override {
        probe::PartsScript::saving = true;
        MatchHarness::TearDown();
    }
};

struct ResumeCase {
    const char* name;
    bool saving;
    int savedIndex;
    // -1: no reset; else reset once this part has begun (3: after every part has ended).
    int resetWhile;
    std::vector<int> expectedBegun;
    int expectedSavedIndex;
    int expectedCompleted;
    int expectedCompletedOnLoad;
};

class LevelScriptResume : public LevelScriptFramework, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(LevelScriptResume, RunsTheRightPartsAndSavesTheIndex) {
    const ResumeCase& c = GetParam();
    probe::PartsScript::saving = c.saving;
    probe::PartsScript* script = LoadWithScript<probe::PartsScript>("PartsScript", c.savedIndex);
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(StartMatch());
    bool inputWentOff = false;
    auto releaseAll = [&] {
        for (int frame = 0; frame < 30; ++frame) {
            inputWentOff = inputWentOff || virel::VirelInput::ShouldDisableInput();
            for (bool& released : script->released) {
                released = true;
            }
            Frames(1);
        }
    };
    if (c.resetWhile >= 0 && c.resetWhile < 3) {
        for (int frame = 0; frame < 200 && (script->begun.empty() || script->begun.back() < c.resetWhile); ++frame) {
            for (int i = 0; i < c.resetWhile; ++i) {
                script->released[i] = true;
            }
            Frames(1);
        }
        match->ResetMatch();
        ASSERT_EQ(script->begun.back(), c.resetWhile);
        ASSERT_TRUE(RunUntil([&] { return script->begun.size() > static_cast<std::size_t>(c.resetWhile) + 1; }));
        EXPECT_EQ(save->LevelScriptRoutineIndex(), c.resetWhile) << "the replayed part is saved again";
        releaseAll();
    } else {
        releaseAll();
        if (c.resetWhile == 3) {
            match->ResetMatch();
            ASSERT_TRUE(RunUntil([&] { return !match->IsTurnChangeInProgress; }));
            releaseAll();
        }
    }
    EXPECT_EQ(script->begun, c.expectedBegun);
    EXPECT_EQ(save->LevelScriptRoutineIndex(), c.expectedSavedIndex);
    EXPECT_EQ(script->completed, c.expectedCompleted);
    EXPECT_EQ(script->completedOnLoad, c.expectedCompletedOnLoad);
    if (c.expectedCompletedOnLoad > 0 && c.resetWhile < 0) {
        EXPECT_FALSE(inputWentOff) << "a finished script turns no input off";
    }
    EXPECT_FALSE(virel::VirelInput::ShouldDisableInput());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelScriptResume,
    ::testing::Values(
        ResumeCase{"FreshStartRunsEveryPart", true, 0, -1, {0, 1, 2}, 3, 1, 0},
        ResumeCase{"SavedIndexResumesThatPart", true, 1, -1, {1, 2}, 3, 1, 0},
        ResumeCase{"SavedIndexEqualToPartCountRunsOnlyTheOnLoadCall", true, 3, -1, {}, 3, 0, 1},
        ResumeCase{"SavedIndexBeyondPartCountPlaysNoPartAndSavesTheCount", true, 5, -1, {}, 3, 1, 0},
        ResumeCase{"ResetDuringPartTwoReplaysOnlyPartTwo", true, 0, 2, {0, 1, 2, 2}, 3, 1, 0},
        ResumeCase{"ResetAfterTheLastPartReplaysTheLastPart", true, 0, 3, {0, 1, 2, 2}, 3, 2, 0},
        ResumeCase{"ResetAfterResumeWithEveryPartCompleteRunsEveryPart", true, 3, 3, {0, 1, 2}, 3, 1, 1},
        ResumeCase{"ScriptWithoutSavingStartsAtPartZeroAndSavesNothing", false, 2, -1, {0, 1, 2}, 2, 1, 0}),
    [](const ::testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

TEST_F(LevelScriptFramework, NestedInputOffSectionsKeepInputOffUntilBothEnd) {
    probe::NestedInputScript* script = LoadWithScript<probe::NestedInputScript>("NestedInputScript", 0);
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(StartMatch());
    ASSERT_TRUE(RunUntil([&] { return script->innerDone; }, 200));
    EXPECT_TRUE(virel::VirelInput::ShouldDisableInput()) << "the outer section is still open";
    ASSERT_TRUE(RunUntil([&] { return script->outerDone; }, 200));
    Frames(1);
    EXPECT_FALSE(virel::VirelInput::ShouldDisableInput());
}

TEST_F(LevelScriptFramework, ResetThatStopsAPartInsideNestedSectionsRestoresInput) {
    probe::NestedInputScript* script = LoadWithScript<probe::NestedInputScript>("NestedInputScript", 0);
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(StartMatch());
    ASSERT_TRUE(RunUntil([&] { return script->starts == 1 && virel::VirelInput::ShouldDisableInput(); }));
    Frames(10);
    match->ResetMatch();
    ASSERT_TRUE(RunUntil([&] { return script->starts == 2; }));
    ASSERT_TRUE(RunUntil([&] { return script->outerDone; }, 400));
    Frames(1);
    EXPECT_FALSE(virel::VirelInput::ShouldDisableInput()) << "every section of the stopped run was closed once";
}

TEST_F(LevelScriptFramework, EndOfMatchEndsTheWaitsAndRestoresInput) {
    probe::PartsScript* script = LoadWithScript<probe::PartsScript>("PartsScript", 0);
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(StartMatch());
    ASSERT_TRUE(RunUntil([&] { return !script->begun.empty(); }));
    for (virel::PawnHandler* pawn : TeamOf(virel::Team::Team2)) {
        ASSERT_TRUE(KnockOut(pawn));
    }
    ASSERT_TRUE(RunUntil([&] { return match->CurrentState() == virel::MatchManager::State::Concluded; }));
    Frames(2);
    EXPECT_FALSE(script->IsMainRoutineRunning()) << "the waiting part ended with the match";
    EXPECT_EQ(script->begun, std::vector<int>{0}) << "no part begins after the end";
    EXPECT_FALSE(virel::VirelInput::ShouldDisableInput());
}

} // namespace
