// The quip memory: stable keys, the fact lists and their lifetimes, and the save text.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/Quips/QuipData.h"
#include "game/Quips/QuipFacts.h"
#include "game/Quips/QuipUtils.h"
#include "tests/support/TestSupport.h"

namespace vtest {
namespace {

using virel::QuipData;
using virel::QuipFacts;
using virel::QuipUtils;

// These hashes are the keys of facts in stored saves, so a changed algorithm would no longer find
// them. The value for "12IsInCooldown" is the key that the save text test below expects for quip
// 12.
TEST(QuipUtils, StableHashMatchesTheSavedKeys) {
    struct Case {
        std::string text;
        int hash;
    };
    // The explicit length 7 keeps the embedded zero in the string. Built from the bare literal it
    // would hold just "abc" and repeat the case before it.
    const std::vector<Case> cases = {
        {"", 0},
        {"abc", 1099313834},
        {"12IsInCooldown", -1949354189},
        {std::string("abc\0def", 7), 1099313834},  // a 0 unit ends the walk
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuipUtils::GetStableHashCode(c.text), c.hash) << c.text;
    }
    EXPECT_NE(QuipUtils::GetStableHashCode("ab"), QuipUtils::GetStableHashCode("ba"));
    // A letter outside ASCII is one UTF-16 unit, not its UTF-8 bytes.
    EXPECT_NE(QuipUtils::GetStableHashCode("\xc3\xa9"), QuipUtils::GetStableHashCode("\xc3"));
}

// Setting an equal value, adding 0, and modifying or removing a missing fact leave the flag down.
// ModifyFact does not create facts, while a result below zero is stored: 2 - 3 gives -1.
TEST(QuipFacts, WritesRaiseTheChangeFlagOnlyWhenAListChanges) {
    struct Case {
        const char* what;
        void (*act)(QuipFacts&);
        bool changed;
        int key;
        int valueAfter;
    };
    // Fact 5 holds 2 before each case.
    const std::vector<Case> cases = {
        {"set a new fact", [](QuipFacts& f) { f.SetFact(7, 3); }, true, 7, 3},
        {"set the same value", [](QuipFacts& f) { f.SetFact(5, 2); }, false, 5, 2},
        {"add to a missing fact", [](QuipFacts& f) { f.ModifyFact(7, 4); }, false, 7, 0},
        {"add nothing", [](QuipFacts& f) { f.ModifyFact(5, 0); }, false, 5, 2},
        {"subtract from a fact", [](QuipFacts& f) { f.ModifyFact(5, -3); }, true, 5, -1},
        {"remove a missing fact", [](QuipFacts& f) { f.RemoveFact(7); }, false, 7, 0},
        {"remove a fact", [](QuipFacts& f) { f.RemoveFact(5); }, true, 5, 0},
    };
    for (const Case& c : cases) {
        QuipFacts facts;
        facts.SetFact(5, 2);
        // The preparing SetFact raises the flag itself, so it is cleared here. Otherwise the cases
        // that expect no change would fail.
        facts.HasStateChangedSinceLastSerialization = false;
        c.act(facts);
        EXPECT_EQ(facts.HasStateChangedSinceLastSerialization, c.changed) << c.what;
        EXPECT_EQ(facts.GetFact(c.key), c.valueAfter) << c.what;
    }
}

TEST(QuipFacts, KeysStaySortedAndFoundByBisection) {
    QuipFacts facts;
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int
    // literal. With both extremes present, comparing keys by subtraction would overflow. Key 0
    // gets the value 9 to tell it from its neighbours and from the 0 of a missing fact.
    for (int key : {40, -7, 12, 2147483647, -2147483647 - 1, 0}) {
        facts.SetFact(key, key == 0 ? 9 : 1);
    }
    std::vector<int> keys;
    for (const auto& entry : facts.FactValues) {
        keys.push_back(entry.Key);
    }
    EXPECT_EQ(keys, (std::vector<int>{-2147483647 - 1, -7, 0, 12, 40, 2147483647}));
    EXPECT_EQ(facts.GetFact(0), 9);
    EXPECT_EQ(facts.GetFact(13), 0);
}

// Fact 1 has a turn and a match lifetime, fact 2 counts down from 3, and facts 3 and 4 have
// lifetimes of 0 and -2 that never run.
TEST(QuipFacts, LifetimesCountDownAndAnEndingFactLeavesEveryList) {
    QuipFacts facts;
    facts.SetFact(1, 10);
    facts.SetExpireAfterTurns(1, 1);
    facts.SetExpireAfterMatches(1, 5);
    facts.SetFact(2, 20);
    facts.SetExpireAfterTurns(2, 3);
    facts.SetFact(3, 30);
    facts.SetExpireAfterTurns(3, 0);
    facts.SetFact(4, 40);
    facts.SetExpireAfterTurns(4, -2);
    facts.HasStateChangedSinceLastSerialization = false;

    facts.OnTurnStarted();
    EXPECT_TRUE(facts.HasStateChangedSinceLastSerialization);
    EXPECT_EQ(facts.GetFact(1), 0) << "a lifetime of 1 ends at the next count-down";
    // The default of -99 could not be a stored value here, so getting it back proves that the
    // entry is gone, although its match lifetime of 5 had not run out.
    EXPECT_EQ(QuipFacts::GetValueOrDefault(facts.MatchExpirations, 1, -99), -99) << "from all four lists";
    EXPECT_EQ(QuipFacts::GetValueOrDefault(facts.TurnExpirations, 2, 0), 2);
    // Fact 2 goes from 2 to 1 and then ends on the second turn. The other turns show that
    // lifetimes of 0 and below stay put.
    for (int turn = 0; turn < 5; ++turn) {
        facts.OnTurnStarted();
    }
    EXPECT_EQ(facts.GetFact(2), 0);
    EXPECT_EQ(facts.GetFact(3), 30) << "0 never counts down";
    EXPECT_EQ(facts.GetFact(4), 40) << "nor does a negative lifetime";
    EXPECT_EQ(QuipFacts::GetValueOrDefault(facts.TurnExpirations, 3, -1), 0);

    facts.OnMatchConcluded();
    facts.OnChapterConcluded();
    EXPECT_EQ(facts.GetFact(3), 30) << "other lists have their own count-downs";
}

TEST(QuipFacts, TheSaveTextOfAShownCoolDownIsExactlyTheStoredForm) {
    QuipData quip;
    quip._id = 12;
    quip._cooldown = {QuipData::QuipCooldownType::TurnChanges, 2};
    QuipFacts facts;
    // Showing a quip with a cool-down sets its fact to 1 and gives that fact the lifetime, here 2
    // turn changes.
    quip.OnBeforeShown(facts);
    EXPECT_EQ(facts.ToJson(),
              R"({"FactValues":[{"Key":-1949354189,"Value":1}],"TurnExpirations":[{"Key":-1949354189,"Value":2}],)"
              R"("MatchExpirations":[],"ChapterExpirations":[]})");
    // ToJson leaves the flag up, so whoever stores the text has to clear it.
    EXPECT_TRUE(facts.HasStateChangedSinceLastSerialization);

    QuipFacts read;
    std::string error;
    ASSERT_TRUE(read.ReadJson(facts.ToJson(), error)) << error;
    EXPECT_EQ(read.FactValues, facts.FactValues);
    EXPECT_EQ(read.TurnExpirations, facts.TurnExpirations);
    EXPECT_FALSE(read.HasStateChangedSinceLastSerialization) << "reading is not a change";
}

// A list present in the text replaces the one in memory, so fact 99 goes, while its chapter
// lifetime stays because the text has no such list. An unknown member such as Extra does not fail
// the read.
TEST(QuipFacts, ReadingKeepsWhatIsSoundAndLogsWhatIsNot) {
    LogRecorder log;
    QuipFacts facts;
    facts.SetFact(99, 1);
    facts.SetExpireAfterChapters(99, 4);
    std::string error;
    // Five entries are dropped: a text key, a missing value, a bare 7, the second 5 and
    // 4294967296, which is beyond int and would become key 0 if cut to 32 bits.
    ASSERT_TRUE(facts.ReadJson(R"({"FactValues":[{"Key":5,"Value":1},{"Key":"x","Value":2},{"Key":3},7,
        {"Key":1,"Value":9},{"Key":5,"Value":6},{"Key":4294967296,"Value":1}],
        "TurnExpirations":[{"Key":5,"Value":2}],"MatchExpirations":[],"Extra":[1]})",
                               error))
        << error;
    std::vector<int> keys;
    for (const auto& entry : facts.FactValues) {
        keys.push_back(entry.Key);
    }
    EXPECT_EQ(keys, (std::vector<int>{1, 5})) << "sorted, malformed entries and repeats dropped";
    EXPECT_EQ(facts.GetFact(5), 1) << "the first of a repeated key is kept";
    EXPECT_EQ(QuipFacts::GetValueOrDefault(facts.ChapterExpirations, 99, 0), 4) << "a missing member leaves its list";
    EXPECT_GE(log.errors().size(), 4u);

    // Refused are text that is not JSON, a root that is not an object, and a list given as an
    // object.
    for (const char* text : {"not json", "[1,2]", R"({"FactValues":{"Key":1}})"}) {
        QuipFacts untouched;
        untouched.SetFact(1, 1);
        EXPECT_FALSE(untouched.ReadJson(text, error)) << text;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(untouched.GetFact(1), 1) << "a text that cannot be read changes nothing";
    }
}

} // namespace
} // namespace vtest
