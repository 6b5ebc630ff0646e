#include "engine/io/Application.h"
#include "game/UI/Localisation/LocalisationUtils.h"
#include "tests/support/TestSupport.h"

namespace vtest {
namespace {

using virel::CharacterTypes;
using virel::DialogMoods;
using virel::LocalisationUtils;

class LocalisationUtilsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _folder.Write("data/localization/locales.json",
                      R"({"default": "en", "locales": [{"code": "en", "name": "English", "rightToLeft": false}]})");
        _folder.Write("data/localization/DialogTable.shared.json", R"({
            "Intro1": {"metadata": ["Lu left true Happy"]},
            "Intro2": {"metadata": ["Lu Left TRUE Happy"]},
            "Intro4": {"metadata": ["Virel right false Sad"]},
            "Bad1": {"metadata": ["lu left true happy"]},
            "Bad2": {"metadata": ["Lu left true"]},
            "Bad3": {"metadata": ["Lu  left"]},
            "Bad4": {}})");
        _folder.Write("data/localization/en/DialogTable.json", R"({
            "Intro1": "Hello.", "Intro2": "Again.", "Intro4": "Never read.",
            "Bad1": "a", "Bad2": "b", "Bad3": "c", "Bad4": "d"})");
        _folder.Write("data/localization/en/QuipsTable.json", R"({
            "Hit1": "Ouch", "Hit2": "Hey!", "Win": "Yes!", "Win2": "Never read"})");
        engine::Application::SetDataPath((_folder.path() / "data").string());
    }
};

TEST_F(LocalisationUtilsTest, ADialogueRunsToTheFirstMissingNumber) {
    const auto lines = LocalisationUtils::GetDialogFromLocalisation("Intro");
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 2u);
    for (const virel::DialogueLineData& line : *lines) {
        EXPECT_EQ(line.Character, CharacterTypes::Lu);
        EXPECT_TRUE(line.AppearScreenLeft) << "side and cue read case-insensitively";
        EXPECT_TRUE(line.HasAudioCue);
        EXPECT_EQ(line.DialogMood, DialogMoods::Happy);
    }
    EXPECT_EQ((*lines)[0].DialogKey, "Intro1");
    EXPECT_EQ((*lines)[1].Text, "Again.");
    EXPECT_FALSE(LocalisationUtils::GetDialogFromLocalisation("").has_value());
    const auto none = LocalisationUtils::GetDialogFromLocalisation("Missing");
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
    EXPECT_TRUE(_log.errors().empty());
}

TEST_F(LocalisationUtilsTest, MalformedCommentsAreLoggedAndKeepTheDefaults) {
    const auto lines = LocalisationUtils::GetDialogFromLocalisation("Bad");
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 4u);
    EXPECT_EQ((*lines)[0].Character, CharacterTypes::Virel) << "an unknown speaker reads as the zero value";
    EXPECT_EQ((*lines)[0].DialogMood, DialogMoods::Normal);
    EXPECT_TRUE((*lines)[0].AppearScreenLeft);
    for (int i : {1, 2, 3}) {
        EXPECT_EQ((*lines)[i].Character, CharacterTypes::None) << i;
        EXPECT_FALSE((*lines)[i].AppearScreenLeft) << i;
        EXPECT_FALSE((*lines)[i].HasAudioCue) << i;
    }
    EXPECT_EQ((*lines)[3].Text, "d");
    EXPECT_TRUE(AnyContains(_log.errors(), "The dialog entry for Bad1 has invalid character type : lu"));
    EXPECT_TRUE(AnyContains(_log.errors(), "The dialog entry for Bad2 has invalid character / side definition"));
    EXPECT_TRUE(AnyContains(_log.errors(), "The dialog entry for Bad3 has invalid character / side definition"));
    EXPECT_TRUE(AnyContains(_log.errors(), "The dialog entry for Bad4 doesn't have character / side definitions!"));
}

TEST_F(LocalisationUtilsTest, QuipSetsTakeTheBareKeyAndTheNumberedOnes) {
    struct Case {
        const char* key;
        std::vector<std::string> keys;
    };
    const Case cases[] = {{"Hit", {"Hit1", "Hit2"}}, {"Win", {"Win"}}, {"Nothing", {}}, {"", {}}};
    for (const Case& c : cases) {
        const auto entries = LocalisationUtils::GetQuipTextsFromLocalisation(c.key);
        if (c.keys.empty()) {
            EXPECT_FALSE(entries.has_value()) << c.key;
            continue;
        }
        ASSERT_TRUE(entries.has_value()) << c.key;
        std::vector<std::string> keys;
        for (const engine::LocalizedString& entry : *entries) {
            keys.push_back(entry.key);
        }
        EXPECT_EQ(keys, c.keys) << c.key;
    }
    EXPECT_EQ(LocalisationUtils::GetQuipTextsFromLocalisation("Hit")->front().GetLocalizedString(), "Ouch");
}

} // namespace
} // namespace vtest
