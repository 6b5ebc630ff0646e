// The quip conditions on where the run stands: its chapter and its level, compared.
#include <string>

#include <gtest/gtest.h>

#include "game/MetaGame/SaveGameManager.h"
#include "game/Quips/QuipCalculationData.h"
#include "game/Quips/QuipConditionBase.h"
#include "tests/support/MatchHarness.h"
#include "tests/support/TestSupport.h"

namespace vtest {
namespace {

class QuipRunConditions : public MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        AddSaveService();
        AddRunService();
        save->saveData()->RunShufflerData.ChapterIndex = 3;
        save->saveData()->RunShufflerData.LevelIndex = 5;
    }
};

TEST_F(QuipRunConditions, CompareTheRunsChapterAndLevelAndRefuseAStatTheyCannotName) {
    struct Case {
        const char* type;
        int stat;
        int value;
        bool met;
        const char* error;  // what the log says, or null
    };
    const Case cases[] = {
        {"ChapterCondition", 0, 3, true, nullptr},
        {"ChapterCondition", 0, 5, false, nullptr},
        {"LevelCondition", 0, 5, true, nullptr},
        {"LevelCondition", 0, 3, false, nullptr},
        {"ChapterCondition", 4, 3, false, "ChapterConditionData doesn't know how to check condition for stat: 4"},
        {"LevelCondition", 2, 5, false, "LevelConditionData doesn't know how to check condition for stat: 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " stat " + std::to_string(c.stat) + " value " + std::to_string(c.value));
        const engine::Json entry = {
            {"type", c.type},
            {"_data", {{"_stat", c.stat}, {"_comparer", {{"_value", c.value}, {"_condition", "Equals"}}}}}};
        bool empty = false;
        std::unique_ptr<virel::QuipConditionBase> condition =
            virel::QuipConditionBase::FromJson(entry, "test", empty);
        ASSERT_NE(condition, nullptr);
        LogRecorder log;
        EXPECT_EQ(condition->ConditionMet(virel::QuipCalculationData{}), c.met);
        if (c.error == nullptr) {
            EXPECT_TRUE(log.errors().empty());
        } else {
            ASSERT_EQ(log.errors().size(), 1u);
            EXPECT_EQ(log.errors().front(), c.error);
        }
    }
}

} // namespace
} // namespace vtest
