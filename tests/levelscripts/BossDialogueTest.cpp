// Which dialogue set a boss fight plays, over the states the save record can be
// in, and what the choice writes back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "BossFightSupport.h"
#include "engine/input/InputSimulator.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Narrative/DialogueBox.h"
#include "game/UI/Narrative/NarrativeCanvas.h"

namespace {

using namespace bosstest;
using virel::DialogForBossFightKeys;
using virel::ZorDialogueOptions;

// Tests a boss fight's dialogue from two sides: which set is chosen, and how it looks and reacts
// on the screen. For the choice, each row of a table fills the save record, may edit the scene's
// fields, loads the level and compares the chosen set, both stored records and the logged errors
// with the row. For the screen, a second fixture starts a match, opens dialogues through the level
// script and presses Space on a simulated keyboard. The save must be filled before the scene
// loads, since the choice is read right after loading, without starting the match.
struct DialogueCase {
    // Also becomes the test's name suffix, so it must be unique in the table and made of letters
    // and digits only.
    const char* name;
    // The current-fight record; none: no fight in progress.
    std::optional<SaveData::LevelDialogData> current;
    // This level's record before the visit.
    std::optional<SaveData::LevelDialogData> level;
    ZorDialogueOptions zorOption;
    // Names an edit to the scene's fields, matched by string in the test body; a misspelt name
    // would edit nothing and raise no complaint.
    const char* patch;  // "", "noSensitiveIntro", "noUnbeaten", "noBeaten"
    const char* expectedIntro;  // "" : no set
    // Empty means that the visit must leave this level without a record.
    std::optional<SaveData::LevelDialogData> expectedLevel;
    SaveData::LevelDialogData expectedCurrent;
    // Part of an expected error message. An empty string is the stricter case: then nothing at all
    // may be logged as an error.
    const char* expectedError;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // struct's raw bytes.
    friend void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }
};

// The index counts from zero within the list that belongs to the state: Here(1, State::Unbeaten)
// stands for the second unbeaten set, zor_again2_i.
SaveData::LevelDialogData Here(int index, State state) { return {kChapter, kLevel, index, state}; }
const SaveData::LevelDialogData kNoFight = SaveData::NoBossFightDialog();
constexpr ZorDialogueOptions kUnasked = ZorDialogueOptions::NotSeenZorDialogueOptions;

class BossDialogueChoice : public BossScene, public ::testing::WithParamInterface<DialogueCase> {};

TEST_P(BossDialogueChoice, PicksTheSetAndStoresTheChoice) {
    const DialogueCase& c = GetParam();
    MakeSave();
    SaveData& record = *save->saveData();
    // A missing fight is written as the no-fight record, so the field has a defined value in every
    // case.
    record.CurrentBossFightDialog = c.current.value_or(kNoFight);
    if (c.level) {
        record.LevelDialogs.push_back(*c.level);
    }
    record.Settings.ZorDialogueOption = c.zorOption;
    const std::string patch = c.patch;
    // Created before the scene loads, because the errors about the dialogue lists are logged
    // during loading.
    vtest::LogRecorder log;
    ASSERT_TRUE(LoadScene("Level_Boss_Zor", [&](engine::Json& fields) {
        if (patch == "noSensitiveIntro") {
            // A sensitive set with an empty intro counts as absent, so the choice falls back to
            // the normal lists even when the player asked for the alternative line.
            fields["_sensitiveDialog"]["_intro"] = "";
        } else if (patch == "noUnbeaten") {
            fields["_unbeatenDialogList"] = engine::Json::array();
        } else if (patch == "noBeaten") {
            fields["_beatenDialogList"] = engine::Json::array();
        }
    }));
    BossLevelScript* script = Script();
    ASSERT_NE(script, nullptr);
    const std::optional<virel::DialogForBossFight>& chosen = script->SelectedDialogue();
    if (std::string(c.expectedIntro).empty()) {
        EXPECT_FALSE(chosen.has_value());
    } else {
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->_intro, c.expectedIntro);
    }
    SaveData::LevelDialogData level;
    const bool hasLevel = save->GetLevelDialogData(kChapter, kLevel, level);
    EXPECT_EQ(hasLevel, c.expectedLevel.has_value());
    // A record that is present on one side only has been reported by the check above; the contents
    // are compared only when both exist.
    if (hasLevel && c.expectedLevel) {
        EXPECT_EQ(level, *c.expectedLevel);
    }
    EXPECT_EQ(save->CurrentBossFightDialog(), c.expectedCurrent);
    const std::vector<std::string> errors = log.errors();
    if (std::string(c.expectedError).empty()) {
        EXPECT_EQ(errors, std::vector<std::string>{});
    } else {
        // One matching message is enough here; other errors beside it do not fail the case.
        EXPECT_NE(std::find_if(errors.begin(), errors.end(),
                               [&](const std::string& e) { return e.find(c.expectedError) != std::string::npos; }),
                  errors.end())
            << "expected an error naming: " << c.expectedError;
    }
    // Must hold in every case, including those where no dialogue set could be chosen.
    EXPECT_TRUE(match->DisallowPlayerVictory()) << "no victory before the confession";
    ASSERT_NE(script->Boss(), nullptr);
    EXPECT_EQ(script->Boss()->CharacterType, CharacterTypes::ZorBoss);
}

// The unbeaten list has two sets, so a new visit moves the index 0 to 1 and 1 back to 0. A win is
// stored with index -1, which makes the next visit start at beaten set 0. A fight in progress is
// not advanced: saved index 5 shows set 5 % 2 = 1, zor_again2_i, and stays 5 in the record. A
// current record from another level of the same chapter is still used, while one from another
// chapter is ignored.
INSTANTIATE_TEST_SUITE_P(
    SaveStates, BossDialogueChoice,
    ::testing::Values(
        DialogueCase{"FirstVisitShowsTheFirstEncounter", std::nullopt, std::nullopt, kUnasked, "", "zor_first_i",
                     Here(0, State::FirstTime), Here(0, State::FirstTime), ""},
        DialogueCase{"SecondVisitShowsTheFirstUnbeatenSet", std::nullopt, Here(0, State::FirstTime), kUnasked, "",
                     "zor_again_i", Here(0, State::Unbeaten), Here(0, State::Unbeaten), ""},
        DialogueCase{"UnbeatenVisitsRotate", std::nullopt, Here(0, State::Unbeaten), kUnasked, "", "zor_again2_i",
                     Here(1, State::Unbeaten), Here(1, State::Unbeaten), ""},
        DialogueCase{"UnbeatenRotationWraps", std::nullopt, Here(1, State::Unbeaten), kUnasked, "", "zor_again_i",
                     Here(0, State::Unbeaten), Here(0, State::Unbeaten), ""},
        DialogueCase{"FirstVisitAfterAWinShowsTheFirstBeatenSet", std::nullopt, Here(-1, State::Beaten), kUnasked, "",
                     "zor_beaten_i", Here(0, State::Beaten), Here(0, State::Beaten), ""},
        DialogueCase{"ResumedFightKeepsItsSetAndWritesNothing", Here(1, State::Unbeaten), Here(1, State::Unbeaten),
                     kUnasked, "", "zor_again2_i", Here(1, State::Unbeaten), Here(1, State::Unbeaten), ""},
        DialogueCase{"SavedIndexBeyondTheListWraps", Here(5, State::Unbeaten), Here(5, State::Unbeaten), kUnasked, "",
                     "zor_again2_i", Here(5, State::Unbeaten), Here(5, State::Unbeaten), ""},
        DialogueCase{"WonFightOfAnotherLevelInTheChapterFallsBackToTheFirstBeatenSet",
                     SaveData::LevelDialogData{kChapter, 3, -1, State::Beaten}, std::nullopt, kUnasked, "",
                     "zor_beaten_i", std::nullopt, SaveData::LevelDialogData{kChapter, 3, -1, State::Beaten},
                     "lies outside _beatenDialogList"},
        DialogueCase{"FightRecordOfAnotherChapterIsNotReused", SaveData::LevelDialogData{1, kLevel, 0, State::Unbeaten},
                     std::nullopt, kUnasked, "", "zor_first_i", Here(0, State::FirstTime), Here(0, State::FirstTime), ""},
        DialogueCase{"AlternativeLineUsesTheSensitiveSetAndWritesNothing", std::nullopt, Here(0, State::Unbeaten),
                     ZorDialogueOptions::UseAlternativeZorLine, "", "zor_alt_i", Here(0, State::Unbeaten), kNoFight, ""},
        DialogueCase{"OriginalLineUsesTheNormalChoice", std::nullopt, Here(0, State::Unbeaten),
                     ZorDialogueOptions::UseOriginalZorLine, "", "zor_again2_i", Here(1, State::Unbeaten),
                     Here(1, State::Unbeaten), ""},
        DialogueCase{"SensitiveSetWithoutAnIntroIsIgnored", std::nullopt, Here(0, State::Unbeaten),
                     ZorDialogueOptions::UseAlternativeZorLine, "noSensitiveIntro", "zor_again2_i",
                     Here(1, State::Unbeaten), Here(1, State::Unbeaten), ""},
        DialogueCase{"EmptyUnbeatenListGivesNoSetAndWritesNothing", std::nullopt, Here(0, State::FirstTime), kUnasked,
                     "noUnbeaten", "", Here(0, State::FirstTime), kNoFight,
                     "Chapter 2 boss fight has empty _unbeatenDialogList"},
        DialogueCase{"EmptyBeatenListGivesNoSetAndWritesNothing", std::nullopt, Here(-1, State::Beaten), kUnasked,
                     "noBeaten", "", Here(-1, State::Beaten), kNoFight, "Chapter 2 boss fight has empty _beatenDialogList"}),
    [](const ::testing::TestParamInfo<DialogueCase>& info) { return std::string(info.param.name); });

// A fight's dialogues on the shipped dialogue screen, with a keyboard to go on with.
class BossDialogueOnScreen : public BossScene {
protected:
    void SetUp() override {
        BossScene::SetUp();
        ASSERT_TRUE(LoadScene("Level_Boss_Sun"));
        ASSERT_TRUE(StartMatch());
        // Fetched only after the scene is loaded and the match started, as the screen below is
        // taken from this manager.
        canvases = kestrel::Service<virel::CanvasManager>::Instance();
        screen = dynamic_cast<virel::NarrativeCanvas*>(canvases->NarrativeCanvas());
        ASSERT_NE(screen, nullptr);
        sim.emplace();
        sim->AddKeyboard();
        // Lets one frame pass with the keyboard connected before a test presses a key.
        Frames(1);
    }

    // A box still opening or still revealing its text counts as not shown, so waiting for a
    // non-null result means waiting for the full line.
    virel::DialogueBox* ShownBox() const {
        virel::DialogueBox* box = screen->ActiveDialogueBox();
        return box != nullptr && box->gameObject()->activeInHierarchy() && box->IsAllTextRevealed() ? box : nullptr;
    }

    // Unlike ShownBox, this counts a box as open whether or not its text is up.
    bool AnyBoxOpen() const {
        return screen->DialogueBoxLeft()->gameObject()->activeSelf() || screen->DialogueBoxRight()->gameObject()->activeSelf();
    }

    // Space until both boxes have closed (a change of speaker opens the next box in the frame the
    // last one closes); false when they never did.
    bool PressThroughTheDialogue() {
        // A press may only complete the text, with the next one moving on, so a line can take two.
        // The release makes the next press a new one, and the 40 frames let a box close or the
        // next open before the loop looks again. The limit of 40 presses ends a dialogue that is
        // stuck. With no box open at the start it returns true without pressing, so callers let
        // the dialogue open first.
        for (int press = 0; press < 40 && AnyBoxOpen(); ++press) {
            sim->PressKey(engine::Key::Space);
            Frames(1);
            sim->ReleaseKey(engine::Key::Space);
            Frames(40);
        }
        return !AnyBoxOpen();
    }

    // Reads the expected colour from the scene data, so a changed palette does not break the
    // tests. The walk visits the whole tree, and if several nodes match, the last one counts. A
    // missing scene or node fails the test and gives a default colour.
    static engine::Color ShippedColour(const char* field) {
        std::optional<engine::Json> scene = engine::Resources::LoadJson("scenes/CanvasManager");
        std::optional<engine::Color> found;
        std::function<void(const engine::Json&)> walk = [&](const engine::Json& node) {
            // The object check must come first, because value() throws on any other kind of node.
            if (node.is_object() && node.value("type", "") == "NarrativeCanvas") {
                found = node["fields"][field].get<engine::Color>();
            }
            if (node.is_structured()) {
                for (const engine::Json& child : node) {
                    walk(child);
                }
            }
        };
        walk(scene.value_or(engine::Json()));
        EXPECT_TRUE(found.has_value()) << field;
        return found.value_or(engine::Color());
    }

    // Alpha is left out, so a box that is partly transparent still matches. The tolerance of 0.01
    // is about 2.5 steps on a scale of 255.
    static bool SameHue(const engine::Color& a, const engine::Color& b) {
        return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
    }

    virel::CanvasManager* canvases = nullptr;
    virel::NarrativeCanvas* screen = nullptr;
    std::optional<engine::InputSimulator> sim;
};

TEST_F(BossDialogueOnScreen, TheConfessionWearsTheConfessionLookAndTheFightsOtherTalksTheNormalOne) {
    BossLevelScript* script = Script();
    ASSERT_NE(script, nullptr);
    script->DEBUG_StartConfessionNow();
    ASSERT_TRUE(RunUntil([&] { return ShownBox() != nullptr; }, 600)) << "the confession is told on the screen";
    EXPECT_TRUE(SameHue(ShownBox()->BackgroundImage()->color(), ShippedColour("_backgroundColorConfession")));
    EXPECT_TRUE(SameHue(ShownBox()->ContentText()->settings().color, ShippedColour("_textColorConfession")));
    // The confession has to be closed before the next dialogue starts, or ShownBox could still
    // return its box.
    ASSERT_TRUE(PressThroughTheDialogue());

    // Played after the confession on the same screen, so this also shows that the confession
    // colours do not stay behind.
    engine::Coroutine talk = script->StartCoroutine(script->ShowDialogue(DialogForBossFightKeys::Intro, false));
    ASSERT_TRUE(RunUntil([&] { return ShownBox() != nullptr; }, 600));
    EXPECT_TRUE(SameHue(ShownBox()->BackgroundImage()->color(), ShippedColour("_backgroundColorNormal")));
    EXPECT_TRUE(SameHue(ShownBox()->ContentText()->settings().color, ShippedColour("_textColorNormal")));
    ASSERT_TRUE(PressThroughTheDialogue());
    EXPECT_TRUE(RunUntil([&] { return !talk.IsRunning(); }, 120));
}

TEST_F(BossDialogueOnScreen, AFirstLineHeldUntilItsTextIsUpIgnoresAPressDuringTheOpening) {
    BossLevelScript* script = Script();
    ASSERT_NE(script, nullptr);
    // Both passes use the same timing and differ only in the hold flag, so the difference in the
    // result comes from that flag.
    for (const bool held : {true, false}) {
        engine::Coroutine running = script->StartCoroutine(script->ShowDialogue(DialogForBossFightKeys::Intro, held));
        // Short enough that the press below falls within the opening.
        Frames(3);
        ASSERT_EQ(canvases->CurrentScreenCanvas(), screen);
        sim->PressKey(engine::Key::Space);
        Frames(1);
        sim->ReleaseKey(engine::Key::Space);
        // The opening lasts 0.35 s; the text comes by itself only about 0.6 s after that.
        Frames(24);
        // At 60 frames a second, 3 + 1 + 24 = 28 frames are about 0.47 s: past the opening at 0.35
        // s, but well before the text would come by itself at about 0.95 s. Text that is up now
        // can only come from the press.
        EXPECT_EQ(ShownBox() != nullptr, !held) << (held ? "held: the press is ignored" : "a press puts the text up");
        // Also shows that a held line accepts presses later on, and closes the dialogue so that
        // the second pass starts fresh.
        ASSERT_TRUE(PressThroughTheDialogue());
        EXPECT_TRUE(RunUntil([&] { return !running.IsRunning(); }, 120));
    }
}

} // namespace

