/*
 * Checks text lookup from the list of locales through string tables to single entries, and the
 * references that fields hold to them. The first fixture writes a small data folder with two
 * locales and one Hints table for each, which fixes the expected texts, while the second leaves
 * the data path as it finds it. The selected locale is shared state: the same table name and key
 * give another text once it changes. Failed lookups are judged by their result and by the number
 * of log lines, so the counts need a log that starts empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/localization/LocalizedString.h"
#include "engine/localization/LocalizedStringTable.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::Json;
using engine::LocalizationSettings;
using engine::LocalizedString;

class LocalizationTest : public vtest::EngineTest {
protected:
    // The base SetUp runs first because the folder used here is inherited from that fixture. The
    // data path is set last, when the locale list and both tables are already on disk.
    void SetUp() override {
        EngineTest::SetUp();
        _folder.Write("data/localization/locales.json", R"({
          "default": "en",
          "locales": [{"code": "en", "name": "English"},
                      {"code": "ar", "name": "Arabic", "rightToLeft": true}]
        })");
        _folder.Write("data/localization/en/Hints.json", R"({"abil_hint_no_ball": "You need the ball."})");
        _folder.Write("data/localization/ar/Hints.json", R"({"abil_hint_no_ball": "تحتاج إلى الكرة."})");
        engine::Application::SetDataPath((_folder.path() / "data").string());
    }
};

TEST_F(LocalizationTest, LocalesComeFromTheDataFolderWithTheDefaultSelected) {
    const auto locales = LocalizationSettings::AvailableLocales();
    ASSERT_EQ(locales.size(), 2u);
    EXPECT_EQ(locales[1].code, "ar");
    EXPECT_TRUE(locales[1].rightToLeft);
    EXPECT_EQ(LocalizationSettings::SelectedLocale().code, "en");
    // The English entry has no rightToLeft field, so a missing flag reads as false.
    EXPECT_FALSE(LocalizationSettings::SelectedLocale().rightToLeft);
}

TEST_F(LocalizationTest, MissingEntryIsDetectedAndWarnedOncePerKey) {
    bool found = true;
    EXPECT_EQ(LocalizationSettings::GetLocalizedString("Hints", "abil_hint_no_ball", &found), "You need the ball.");
    EXPECT_TRUE(found);

    const std::string missing = LocalizationSettings::GetLocalizedString("Hints", "abil_hint_held_ball", &found);
    EXPECT_FALSE(found);
    // A missing entry gives a visible placeholder instead of an empty text, and the found flag
    // tells it apart from a real translation.
    EXPECT_EQ(missing, LocalizationSettings::MissingEntryText("Hints", "abil_hint_held_ball"));
    EXPECT_NE(missing, "");
    LocalizationSettings::GetLocalizedString("Hints", "abil_hint_held_ball", &found);
    EXPECT_FALSE(LocalizationSettings::TryGetLocalizedString("Hints", "abil_hint_held_ball").has_value());
    // Three lookups of this key have failed by now, two through GetLocalizedString and one through
    // TryGetLocalizedString, and they share one warning.
    EXPECT_EQ(_log.warnings().size(), 1u) << "one warning per key, however often it is asked for";
    EXPECT_TRUE(vtest::AnyContains(_log.warnings(), "abil_hint_held_ball"));

    LocalizationSettings::GetLocalizedString("Hints", "abil_hint_alterEgo_1hp");
    EXPECT_EQ(_log.warnings().size(), 2u) << "another key gets its own warning";

    const auto table = LocalizationSettings::GetStringTable("Hints");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetEntry("abil_hint_held_ball"), nullptr);
    // The size is still one, so failed lookups do not store their placeholder in the table.
    EXPECT_EQ(table->size(), 1u);
}

TEST_F(LocalizationTest, MissingTableIsReportedOnceAndGivesNoTexts) {
    EXPECT_EQ(LocalizationSettings::GetStringTable("Nope"), nullptr);
    // Starts as true so that the false below proves the call wrote to it.
    bool found = true;
    LocalizationSettings::GetLocalizedString("Nope", "key", &found);
    EXPECT_FALSE(found);
    // Both calls above run into the same missing table but log one error between them. A missing
    // table is an error, whereas a missing key is only a warning.
    EXPECT_EQ(_log.errors().size(), 1u);
}

TEST_F(LocalizationTest, LocaleChangeRaisesTheEventAndSwitchesTables) {
    // Fetched before the switch and used again after it, to show that a table already held
    // survives a locale change.
    const auto englishTable = LocalizationSettings::GetStringTable("Hints");
    std::vector<std::string> heard;
    const engine::ListenerId id = LocalizationSettings::SelectedLocaleChanged().Add(
        [&](const engine::Locale& locale) { heard.push_back(locale.code); });

    EXPECT_TRUE(LocalizationSettings::SetSelectedLocale("ar"));
    // The listener has already run when SetSelectedLocale returns, so no frame has to pass before
    // this check.
    EXPECT_EQ(heard, std::vector<std::string>{"ar"});
    EXPECT_EQ(LocalizationSettings::SelectedLocale().code, "ar");
    EXPECT_EQ(LocalizationSettings::GetLocalizedString("Hints", "abil_hint_no_ball"), "تحتاج إلى الكرة.");
    EXPECT_EQ(LocalizationSettings::GetStringTable("Hints")->localeCode(), "ar");
    EXPECT_EQ(englishTable->GetEntry("abil_hint_no_ball") != nullptr, true) << "a cached table stays usable";

    // Selecting the current locale succeeds without raising the event. An unknown code returns
    // false and leaves both the selection and the listeners untouched.
    EXPECT_TRUE(LocalizationSettings::SetSelectedLocale("ar"));
    EXPECT_EQ(heard.size(), 1u) << "selecting the current locale is no change";
    EXPECT_FALSE(LocalizationSettings::SetSelectedLocale("fr"));
    EXPECT_EQ(LocalizationSettings::SelectedLocale().code, "ar");
    EXPECT_EQ(heard.size(), 1u);
    // The listener captures the local vector by reference, so it has to be removed before the test
    // ends; a later locale change would otherwise write to a destroyed object.
    LocalizationSettings::SelectedLocaleChanged().Remove(id);
}

TEST_F(LocalizationTest, LocalizedStringReferences) {
    const LocalizedString empty;
    EXPECT_TRUE(empty.IsEmpty());
    // An empty reference gives an empty text, not the placeholder used for a missing entry. A
    // table name without a key is enough to count as empty.
    EXPECT_EQ(empty.GetLocalizedString(), "");
    EXPECT_TRUE(LocalizedString("Hints", "").IsEmpty());

    LocalizedString hint;
    const Json fields = Json::parse(R"({"_hintLocalizedString": {"table": "Hints", "key": "abil_hint_no_ball"}})");
    engine::Archive archive = engine::Archive::Reader(fields, "test");
    archive.Field("_hintLocalizedString", hint);
    EXPECT_FALSE(hint.IsEmpty());
    EXPECT_EQ(hint.GetLocalizedString(), "You need the ball.");
    EXPECT_EQ(Json(hint).get<LocalizedString>(), hint);
    EXPECT_FALSE(LocalizedString("Hints", "nothing").TryGetLocalizedString().has_value());

    // A table reference is read from a bare string, while a string reference needs an object with
    // table and key. A default table reference resolves to null.
    const engine::LocalizedStringTable table = Json("Hints").get<engine::LocalizedStringTable>();
    ASSERT_NE(table.GetTable(), nullptr);
    EXPECT_TRUE(table.GetTable()->Contains("abil_hint_no_ball"));
    EXPECT_EQ(engine::LocalizedStringTable().GetTable(), nullptr);
}

// The shipped data: the first locale and the tables the board and abilities read must load.
class ShippedLocalization : public vtest::EngineTest {};

TEST_F(ShippedLocalization, AbilityTableLoadsForEnglish) {
    EXPECT_EQ(LocalizationSettings::SelectedLocale().code, "en");
    const auto table = LocalizationSettings::GetStringTable("UnitsAbilitiesTable");
    EXPECT_NE(table, nullptr);
    // Goes further than the null check: an error logged along the way fails the test even if a
    // table comes back.
    EXPECT_TRUE(_log.errors().empty());
}

} // namespace
