// Character definitions: the shipped data, look-ups with their fallback, and
// designer files that cannot be used.
#include <gtest/gtest.h>

#include <string>

#include "engine/io/Application.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "tests/support/TestSupport.h"

namespace virel {
namespace {

using vtest::AnyContains;
using vtest::LogRecorder;
using vtest::TempFolder;

// Runs against the real data instead of a temporary folder, so an edit to a shipped definition can
// make this test fail without any code change.
TEST(CharacterDefinitionList, ShippedDefinitionsLoadCleanly) {
    engine::Application::ResetForTests();
    // Has to exist before Load() so that it catches the errors logged while loading.
    LogRecorder log;
    const auto list = CharacterDefinitionList::Load();
    // GoogleTest evaluates the streamed message only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();

    const CharacterTypes needed[] = {
        CharacterTypes::Virel, CharacterTypes::VirelWithCrystalJacket, CharacterTypes::ChapterZeroTeammate,
        CharacterTypes::DummyOneHP, CharacterTypes::DummyThreeHP, CharacterTypes::KidTutorialHarmlessOneHP,
        CharacterTypes::Decoy, CharacterTypes::CharlieAlterEgo, CharacterTypes::Lu, CharacterTypes::Jayce,
        CharacterTypes::Charlie, CharacterTypes::BigShotForest, CharacterTypes::BigShotStreet,
        CharacterTypes::MissKowalski, CharacterTypes::SunBoss,
    };
    for (CharacterTypes type : needed) {
        SCOPED_TRACE(ToString(type));
        const CharacterDefAsset* definition = list->GetCharacter(type);
        // A look-up that finds nothing returns the fallback, not null, so comparing with the
        // fallback is what proves that the type has its own definition.
        EXPECT_NE(definition, list->FallbackDefinition());
        EXPECT_FALSE(definition->Skin.empty());
        EXPECT_GE(definition->BaseHP, 1);
        EXPECT_FALSE(definition->GetDisplayName().empty());
    }
    // Stops here if the list is empty, since the loop below would then pass without checking
    // anything.
    ASSERT_FALSE(list->AllAllies().empty());
    for (CharacterTypes ally : list->AllAllies()) {
        SCOPED_TRACE(ToString(ally));
        const CharacterDefAsset* definition = list->GetCharacter(ally);
        EXPECT_NE(definition, list->FallbackDefinition());
        // Allies must be able to level up, which takes a maximum level of at least 2.
        EXPECT_GT(definition->MaxLevel(), 1);
    }
    EXPECT_EQ(list->GetCharacter(CharacterTypes::Lu)->AbilityType, AbilityTypes::ExplodingThrow);
    EXPECT_GT(list->GetCharacter(CharacterTypes::Virel)->MaxLevel(), 1);
    // Checked a second time because look-ups can log errors too, after loading has gone well.
    EXPECT_TRUE(log.errors().empty());
}

// Replaces the data folder with a temporary one holding a threshold table, a fallback and Lu. A
// test adds or overwrites files, calls WriteList, and only then loads, because Load() reads what
// is on disk at that moment.
class CharacterFiles : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::ResetForTests();
        // Must follow the reset, and must come before any Load() so that paths such as
        // characters/Lu.json resolve inside the temporary folder.
        engine::Application::SetDataPath(_folder.path().string());
        _folder.Write("characters/xp/Short.json", R"({"_cumulativeThresholds": [10, 30]})");
        _folder.Write("characters/Fallback.json", R"({"_displayName": "Stand-in", "Skin": "skins/Fallback"})");
        // A complete, valid definition. Tests use Lu to show that good entries survive next to bad
        // ones.
        _folder.Write("characters/Lu.json", R"({"_displayName": "Lu", "AbilityType": "ExplodingThrow",
            "Skin": "skins/Lu", "XPThresholds": "Short", "BaseHP": 3,
            "LevelRewards": [{"Level": 2, "Type": "HPBonus", "Value": 1}]})");
    }
    // The data path is global, while the temporary folder belongs to this fixture. Resetting it
    // keeps later tests from looking there.
    void TearDown() override { engine::Application::ResetForTests(); }

    // Both arguments are pasted into the JSON as they are. dictionary holds the pairs without
    // braces, and extra must begin with its own comma, because it follows the fallback entry. The
    // fallback is always the file named Fallback.
    void WriteList(const std::string& dictionary, const std::string& extra = "") {
        _folder.Write("characters/CharacterDefinitionList.json",
                      "{\"_characterDefinitionDictionary\": {" + dictionary +
                          "}, \"_fallbackCharacterDefinition\": \"Fallback\"" + extra + "}");
    }

    TempFolder _folder;
    // As a member it records from before SetUp() until the test ends, so its errors add up over
    // several loads.
    LogRecorder _log;
};

TEST_F(CharacterFiles, MissingTypeGivesTheFallbackWithOneError) {
    WriteList(R"("Lu": "Lu")");
    const auto list = CharacterDefinitionList::Load();
    // A type that is absent from the list is no loading error. The error comes later, when someone
    // looks the type up.
    ASSERT_TRUE(_log.errors().empty());
    EXPECT_EQ(list->GetCharacter(CharacterTypes::Lu)->GetDisplayName(), "Lu");
    // BaseHP 3 plus the HPBonus of 1 granted at level 2 makes 4.
    EXPECT_EQ(list->GetCharacter(CharacterTypes::Lu)->GetHP(2), 4);

    // Mum has no entry in the list written above.
    const CharacterDefAsset* missing = list->GetCharacter(CharacterTypes::Mum);
    EXPECT_EQ(missing, list->FallbackDefinition());
    EXPECT_EQ(missing->GetDisplayName(), "Stand-in");
    ASSERT_EQ(_log.errors().size(), 1u);
    EXPECT_TRUE(AnyContains(_log.errors(),
                            "Character Mum was used in a map but it is not set up in Character Definitions"));
}

// The file itself is readable, but a character without a skin cannot be shown, so the look-up
// treats it as unusable and says why.
TEST_F(CharacterFiles, DefinitionWithoutSkinGivesTheFallback) {
    _folder.Write("characters/Jayce.json", R"({"_displayName": "Jayce"})");
    WriteList(R"("Jayce": "Jayce")");
    const auto list = CharacterDefinitionList::Load();
    EXPECT_EQ(list->GetCharacter(CharacterTypes::Jayce), list->FallbackDefinition());
    EXPECT_TRUE(AnyContains(_log.errors(), "Character Jayce was used in a map but it has no skin assigned in"));
}

// One bad file must cost only its own character: the log names the file and the reason, Jayce
// becomes the fallback, and Lu still loads.
TEST_F(CharacterFiles, MalformedDefinitionIsRefusedWithItsReasonAndPlaysAsTheFallback) {
    struct Case {
        const char* name;
        const char* text;
        const char* reason;
    };
    // Each text is meant to fail for one reason, and the third column is a piece of the message
    // expected for it. Field names are case-sensitive: BaseHp is refused as unknown and not read
    // as BaseHP.
    const Case cases[] = {
        {"syntax", R"({"_displayName": "Jayce", "Skin": )", "could not be read"},
        {"wrong type", R"({"Skin": "skins/Jayce", "BaseHP": "three"})", "BaseHP"},
        {"misspelt field", R"({"Skin": "skins/Jayce", "BaseHp": 4})", "unknown field 'BaseHp'"},
        {"unknown ability", R"({"Skin": "skins/Jayce", "AbilityType": "Fireball"})", "unknown name 'Fireball'"},
        {"ability number", R"({"Skin": "skins/Jayce", "AbilityType": 999})", "unknown value 999"},
        {"negative AP", R"({"Skin": "skins/Jayce", "AP": -1})", "AP must not be negative"},
        {"no hit points", R"({"Skin": "skins/Jayce", "BaseHP": 0})", "BaseHP must be at least 1"},
        {"missing table", R"({"Skin": "skins/Jayce", "XPThresholds": "Nowhere"})", "XPThresholds 'Nowhere'"},
        {"reward kind", R"({"Skin": "skins/Jayce", "LevelRewards": [{"Type": "Gold", "Value": 1}]})",
         "LevelRewards[0]: Type: unknown name 'Gold'"},
        {"unlock of no ability", R"({"Skin": "skins/Jayce", "LevelRewards": [{"Type": 4, "Value": 500}]})",
         "is not an ability"},
        {"not an object", R"(["Jayce"])", "expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so that a message from an earlier round cannot satisfy the
        // checks of this one.
        LogRecorder log;
        // Overwrites the file of the previous round; the list is then loaded again from scratch.
        _folder.Write("characters/Jayce.json", c.text);
        WriteList(R"("Jayce": "Jayce", "Lu": "Lu")");
        const auto list = CharacterDefinitionList::Load();
        // The message guards against an empty log, because it is evaluated exactly when the
        // expected error is absent.
        EXPECT_TRUE(AnyContains(log.errors(), "characters/Jayce")) << (log.errors().empty() ? "" : log.errors()[0]);
        EXPECT_TRUE(AnyContains(log.errors(), c.reason)) << (log.errors().empty() ? "" : log.errors()[0]);
        EXPECT_EQ(list->GetCharacter(CharacterTypes::Jayce), list->FallbackDefinition());
        // The other definitions are untouched.
        EXPECT_EQ(list->GetCharacter(CharacterTypes::Lu)->GetDisplayName(), "Lu");
    }
}

// Designer files may give an enumeration as its name or as its number. Here AbilityType 5 reads as
// ExplodingThrow and PermanentMemoria 29 as AdvanceYogi, while the pronouns are given by name.
TEST_F(CharacterFiles, EnumerationsReadAsNamesOrNumbers) {
    _folder.Write("characters/Jayce.json",
                  R"({"Skin": "s", "AbilityType": 5, "DisplayPronouns": "theyShe", "PermanentMemoria": 29})");
    // Dictionary keys follow the same rule: JSON keys are strings, so the number is written as
    // "1", and it stands for Lu.
    WriteList(R"("Jayce": "Jayce", "1": "Lu")");
    const auto list = CharacterDefinitionList::Load();
    ASSERT_TRUE(_log.errors().empty()) << _log.errors().front();
    const CharacterDefAsset* jayce = list->GetCharacter(CharacterTypes::Jayce);
    EXPECT_EQ(jayce->AbilityType, AbilityTypes::ExplodingThrow);
    EXPECT_EQ(jayce->DisplayPronouns, Pronouns::theyShe);
    EXPECT_EQ(jayce->PermanentMemoria, MemoriaTypes::AdvanceYogi);
    EXPECT_EQ(list->GetCharacter(CharacterTypes::Lu)->GetDisplayName(), "Lu");
}

// Compares pointers, so two separately loaded copies with equal contents would fail. Code that
// tells characters apart must therefore not rely on the definition's address.
TEST_F(CharacterFiles, TypesNamingOneFileShareOneDefinition) {
    WriteList(R"("Lu": "Lu", "LuBoss": "Lu")");
    const auto list = CharacterDefinitionList::Load();
    EXPECT_EQ(list->GetCharacter(CharacterTypes::Lu), list->GetCharacter(CharacterTypes::LuBoss));
}

TEST_F(CharacterFiles, BadListEntriesAreLoggedAndSkipped) {
    // The dictionary has one good pair, one unknown type and one value that is not a name. In the
    // ally list, Virel is a character type but not an ally, Ghost is neither, and 2 is the number
    // of Jayce.
    WriteList(R"("Lu": "Lu", "Nobody": "Lu", "Jayce": 3)", R"(, "_allAllies": ["Lu", "Virel", "Ghost", 2])");
    const auto list = CharacterDefinitionList::Load();
    EXPECT_TRUE(AnyContains(_log.errors(), "'Nobody' is not a character type"));
    EXPECT_TRUE(AnyContains(_log.errors(), "the entry of Jayce must name a definition"));
    EXPECT_TRUE(AnyContains(_log.errors(), "\"Ghost\", which is not an ally"));
    EXPECT_TRUE(AnyContains(_log.errors(), "\"Virel\", which is not an ally"));
    // The valid allies keep their order from the file.
    EXPECT_EQ(list->AllAllies(), (std::vector<CharacterTypes>{CharacterTypes::Lu, CharacterTypes::Jayce}));
    // Jayce stays an ally although the dictionary entry was skipped. FindDefinition returns null
    // for such a type, whereas GetCharacter would give the fallback.
    EXPECT_EQ(list->FindDefinition(CharacterTypes::Jayce), nullptr);
}

TEST_F(CharacterFiles, UnreadableFallbackOrListLeavesTheBuiltInFallback) {
    // Negative hit points make the fallback file itself unusable, so the definition built into the
    // code has to take its place.
    _folder.Write("characters/Fallback.json", R"({"BaseHP": -4})");
    WriteList(R"("Lu": "Lu")");
    auto list = CharacterDefinitionList::Load();
    EXPECT_TRUE(AnyContains(_log.errors(), "the built-in fallback stands in"));
    // Zor is not in the list, so this look-up has to end at the fallback.
    const CharacterDefAsset* fallback = list->GetCharacter(CharacterTypes::Zor);
    // Stops the test on null, since the following lines dereference the pointer.
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->Name(), "BuiltInFallback");
    EXPECT_GE(fallback->BaseHP, 1);
    EXPECT_EQ(fallback->AbilityType, AbilityTypes::None);

    // Replaces the list that fallback was taken from, so that pointer must not be used from here
    // on.
    list = CharacterDefinitionList::Load("characters/NoSuchList");
    EXPECT_TRUE(AnyContains(_log.errors(), "'characters/NoSuchList' could not be read"));
    // Lu.json is still in the folder, but without a readable list nothing refers to it, so even Lu
    // gets the built-in definition.
    EXPECT_EQ(list->GetCharacter(CharacterTypes::Lu)->Name(), "BuiltInFallback");
}

} // namespace
} // namespace virel
