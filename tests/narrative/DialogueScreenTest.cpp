// The dialogue screen of the shipped interface scene over a real match, advanced through
// simulated clicks, keys and taps.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/input/EnhancedTouchSupport.h"
#include "engine/input/InputSimulator.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/render/Shader.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/PauseRequest.h"
#include "game/LevelScripts/BaseLevelScript.h"
#include "game/MetaGame/SaveData.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Narrative/DialogueBox.h"
#include "game/UI/Narrative/NarrativeCanvas.h"
#include "tests/support/MatchHarness.h"

namespace vtest {
namespace {

using virel::CharacterTypes;
using virel::DialogMoods;
using virel::DialogueBox;
using virel::DialogueLineData;
using virel::NarrativeCanvas;

DialogueLineData Line(CharacterTypes speaker, bool left, std::string text, DialogMoods mood = DialogMoods::Normal) {
    DialogueLineData line;
    line.Character = speaker;
    line.AppearScreenLeft = left;
    line.Text = std::move(text);
    line.DialogKey = "test_line";
    line.DialogMood = mood;
    return line;
}

enum class PressKind { Click, Space, Tap };

class DialogueScreen : public MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        AddSaveService();
        AddRunService();
    }

    // The match up with its interface; with `devices`, a keyboard, a mouse and a touch screen.
    void StartWithInterface(bool devices = true) {
        ASSERT_TRUE(LoadMatchAsset("OpenField"));
        ASSERT_TRUE(StartMatch());
        ASSERT_TRUE(RunUntil([] { return kestrel::Service<virel::CanvasManager>::IsValid(); }, 10));
        Frames(2);
        canvases = kestrel::Service<virel::CanvasManager>::Instance();
        screen = dynamic_cast<NarrativeCanvas*>(canvases->NarrativeCanvas());
        ASSERT_NE(screen, nullptr) << "the interface scene carries the dialogue screen";
        if (devices) {
            sim.emplace();
            sim->AddKeyboard();
            mouse = sim->AddMouse();
            sim->AddTouchscreen();
        }
        Frames(1);
        ASSERT_NE(engine::Audio::recorder(), nullptr);
    }

    engine::Coroutine Run(std::vector<DialogueLineData> lines, bool ignoreFirstSkipReveal = false) {
        canvases->ShowNarrativeCanvas();
        dialogue = std::move(lines);
        return screen->ExecuteDialogue(dialogue, ignoreFirstSkipReveal, false, false);
    }

    void Press(PressKind kind) {
        const glm::vec2 middle(640.0f, 360.0f);
        switch (kind) {
        case PressKind::Click:
            sim->MoveMouse(middle);
            sim->Press(mouse->leftButton());
            Frames(1);
            sim->Release(mouse->leftButton());
            break;
        case PressKind::Space:
            sim->PressKey(engine::Key::Space);
            Frames(1);
            sim->ReleaseKey(engine::Key::Space);
            break;
        case PressKind::Tap:
            sim->BeginTouch(1, middle);
            Frames(1);
            sim->EndTouch(1, middle);
            break;
        }
        Frames(1);
    }

    static size_t Posts(const char* eventName) { return engine::Audio::recorder()->CountPosts(eventName); }
    static bool Shows(DialogueBox* box, const std::string& text) {
        return box->gameObject()->activeInHierarchy() && box->IsAllTextRevealed() && box->ContentText()->text() == text;
    }

    virel::CanvasManager* canvases = nullptr;
    NarrativeCanvas* screen = nullptr;
    std::optional<engine::InputSimulator> sim;
    engine::Mouse* mouse = nullptr;
    std::vector<DialogueLineData> dialogue;
};

TEST_F(DialogueScreen, EveryKindOfPressGoesOnLineByLineAndASpeakerChangeClosesTheBox) {
    StartWithInterface();
    for (PressKind kind : {PressKind::Click, PressKind::Space, PressKind::Tap}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const size_t enterLeft = Posts("Play_Dialog_EnterLeft");
        const size_t newLineLeft = Posts("Play_Dialog_NewLineLeft");
        const size_t exitLeft = Posts("Play_Dialog_ExitLeft");
        const size_t enterRight = Posts("Play_Dialog_EnterRight");
        const size_t exitRight = Posts("Play_Dialog_ExitRight");
        std::vector<CharacterTypes> talking;
        auto listener = virel::BoardManager::OnCharacterTalking.Subscribe([&](CharacterTypes c) { talking.push_back(c); });

        engine::Coroutine running = Run({Line(CharacterTypes::Virel, true, "We made it."),
                                         Line(CharacterTypes::Virel, true, "Barely.", DialogMoods::Happy),
                                         Line(CharacterTypes::KidTutorialBoss, false, "Not for long.")});
        DialogueBox* left = screen->DialogueBoxLeft();
        DialogueBox* right = screen->DialogueBoxRight();
        ASSERT_TRUE(RunUntil([&] { return Shows(left, "We made it."); }, 120));
        EXPECT_FALSE(right->gameObject()->activeSelf());
        EXPECT_EQ(left->NameText()->text(), "Virel");
        EXPECT_EQ(Posts("Play_Dialog_EnterLeft"), enterLeft + 1);
        Frames(30);
        EXPECT_TRUE(Shows(left, "We made it.")) << "a line waits for the player";

        Press(kind);
        ASSERT_TRUE(RunUntil([&] { return Shows(left, "Barely."); }, 120));
        EXPECT_EQ(Posts("Play_Dialog_NewLineLeft"), newLineLeft + 1) << "the same speaker goes on in the open box";
        EXPECT_EQ(Posts("Play_Dialog_ExitLeft"), exitLeft);
        EXPECT_EQ(Posts("Play_Dialog_EnterLeft"), enterLeft + 1);
        EXPECT_EQ(left->LineData().DialogMood, DialogMoods::Happy);

        Press(kind);
        ASSERT_TRUE(RunUntil([&] { return Shows(right, "Not for long."); }, 120));
        EXPECT_FALSE(left->gameObject()->activeSelf()) << "one box at a time";
        EXPECT_EQ(Posts("Play_Dialog_ExitLeft"), exitLeft + 1);
        EXPECT_EQ(Posts("Play_Dialog_EnterRight"), enterRight + 1);

        Press(kind);
        ASSERT_TRUE(RunUntil([&] { return !running.IsRunning(); }, 120));
        EXPECT_EQ(Posts("Play_Dialog_ExitRight"), exitRight + 1);
        EXPECT_FALSE(right->gameObject()->activeSelf());
        EXPECT_EQ(engine::Shader::GetGlobalFloat(DialogueBox::kCloudFadeOutName), 1.0f) << "the boxes are clouded over";
        EXPECT_EQ(canvases->CurrentScreenCanvas(), screen) << "the caller chooses the next screen";
        EXPECT_EQ(talking, (std::vector<CharacterTypes>{CharacterTypes::Virel, CharacterTypes::Virel,
                                                         CharacterTypes::KidTutorialBoss}));
    }
}

TEST_F(DialogueScreen, APressDuringTheOpeningShowsTheWholeTextAndOnlyTheNextPressGoesOn) {
    StartWithInterface();
    engine::Coroutine running = Run({Line(CharacterTypes::Virel, true, "First."), Line(CharacterTypes::Lu, false, "Second.")});
    DialogueBox* left = screen->DialogueBoxLeft();
    Frames(3);
    ASSERT_TRUE(left->gameObject()->activeSelf());
    ASSERT_FALSE(left->IsAllTextRevealed());
    Press(PressKind::Click);
    EXPECT_EQ(left->ContentText()->text(), "") << "the press waits for the opening to end";
    // Opening is 0.35 s; the text would come by itself only 0.4 s after that.
    Frames(24);
    EXPECT_TRUE(Shows(left, "First.")) << "the press put the whole text up";
    EXPECT_FALSE(screen->DialogueBoxRight()->gameObject()->activeSelf()) << "and did not go on";
    Frames(60);
    EXPECT_TRUE(left->gameObject()->activeSelf());
    Press(PressKind::Space);
    ASSERT_TRUE(RunUntil([&] { return Shows(screen->DialogueBoxRight(), "Second."); }, 120));
}

TEST_F(DialogueScreen, WithTheFirstRevealUnskippablePressesBeforeTheTextIsUpAreIgnored) {
    StartWithInterface();
    engine::Coroutine running =
        Run({Line(CharacterTypes::Virel, true, "Listen."), Line(CharacterTypes::Lu, false, "Fine.")}, true);
    DialogueBox* left = screen->DialogueBoxLeft();
    Frames(3);
    Press(PressKind::Click);
    Frames(20);
    ASSERT_FALSE(left->IsAllTextRevealed());
    Press(PressKind::Tap);
    ASSERT_TRUE(RunUntil([&] { return left->IsAllTextRevealed(); }, 120));
    Frames(30);
    EXPECT_TRUE(Shows(left, "Listen.")) << "neither press counted";
    EXPECT_FALSE(screen->DialogueBoxRight()->gameObject()->activeSelf());
    Press(PressKind::Click);
    ASSERT_TRUE(RunUntil([&] { return Shows(screen->DialogueBoxRight(), "Fine."); }, 120));
}

TEST_F(DialogueScreen, AConfessionUsesItsOwnColoursAndTheNextDialogueTheNormalOnesAgain) {
    StartWithInterface();
    auto shown = [&](bool confession) {
        canvases->ShowNarrativeCanvas();
        dialogue = {Line(CharacterTypes::Virel, true, "Listen.")};
        engine::Coroutine running = screen->ExecuteDialogue(dialogue, false, confession, false);
        EXPECT_TRUE(RunUntil([&] { return Shows(screen->DialogueBoxLeft(), "Listen."); }, 120));
        const engine::Color text = screen->DialogueBoxLeft()->ContentText()->settings().color;
        const engine::Color box = screen->DialogueBoxLeft()->BackgroundImage()->color();
        Press(PressKind::Click);
        EXPECT_TRUE(RunUntil([&] { return !running.IsRunning(); }, 120));
        return std::make_pair(text, box);
    };
    const auto normal = shown(false);
    const auto confession = shown(true);
    const auto again = shown(false);
    EXPECT_FALSE(normal.first == confession.first);
    EXPECT_FALSE(normal.second.r == confession.second.r && normal.second.g == confession.second.g);
    EXPECT_TRUE(normal.first == again.first);
    EXPECT_TRUE(normal.second == again.second);
}

TEST_F(DialogueScreen, AGamePausedMidLineHoldsTheDialogueWhereItIs) {
    StartWithInterface();
    engine::Coroutine running = Run({Line(CharacterTypes::Virel, true, "Hold on.")});
    DialogueBox* left = screen->DialogueBoxLeft();
    Frames(5);
    virel::PauseRequest pause;
    ASSERT_TRUE(pause.Acquire());
    Frames(120);
    EXPECT_FALSE(left->IsAllTextRevealed()) << "opening and reveal run on game time";
    EXPECT_GT(engine::Shader::GetGlobalFloat(DialogueBox::kCloudFadeOutName), 0.0f);
    pause.Release();
    ASSERT_TRUE(RunUntil([&] { return Shows(left, "Hold on."); }, 120));
}

TEST_F(DialogueScreen, AnEmptyDialogueOpensNoBoxAndEndsAfterTheBackgroundFade) {
    StartWithInterface();
    const size_t posts = engine::Audio::recorder()->posts().size();
    engine::Coroutine running = Run({});
    Frames(10);
    EXPECT_TRUE(running.IsRunning());
    ASSERT_TRUE(RunUntil([&] { return !running.IsRunning(); }, 30));
    EXPECT_FALSE(screen->DialogueBoxLeft()->gameObject()->activeSelf());
    EXPECT_FALSE(screen->DialogueBoxRight()->gameObject()->activeSelf());
    EXPECT_EQ(engine::Audio::recorder()->posts().size(), posts);
}

TEST_F(DialogueScreen, PronounsShowOnlyInChapterZeroWhereTheBoxSaysSo) {
    StartWithInterface();
    canvases->ShowNarrativeCanvas();
    DialogueBox* left = screen->DialogueBoxLeft();
    ASSERT_NE(left, nullptr);
    ASSERT_TRUE(left->ChapterOnePronounsOnly()) << "as the shipped screen is set";
    struct Case {
        int chapter;
        bool chapterZeroOnly;
        std::string pronouns;
    };
    const std::vector<Case> cases = {{0, true, "- they/them"}, {1, true, ""}, {1, false, "- they/them"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        save->saveData()->RunShufflerData.ChapterIndex = c.chapter;
        left->SetChapterOnePronounsOnly(c.chapterZeroOnly);
        engine::Coroutine running = Run({Line(CharacterTypes::Virel, true, "Hi.")});
        ASSERT_TRUE(RunUntil([&] { return Shows(left, "Hi."); }, 120));
        EXPECT_EQ(left->PronounsText()->text(), c.pronouns);
        Press(PressKind::Space);
        ASSERT_TRUE(RunUntil([&] { return !running.IsRunning(); }, 120));
    }
}

TEST_F(DialogueScreen, ThePortraitFollowsTheMoodAndFallsBackToTheNeutralOne) {
    StartWithInterface();
    virel::CharacterDefAsset speaker;
    speaker.SetDisplayName("Tester");
    speaker.Avatar = "Interface/Circle";
    speaker.Avatar_Happy = "Interface/Ring";
    speaker.Avatar_Sad = "Interface/NoSuchPortrait";
    canvases->ShowNarrativeCanvas();
    DialogueBox* left = screen->DialogueBoxLeft();
    left->InstantDismiss();
    struct Case {
        DialogMoods mood;
        const char* portrait;
    };
    const std::vector<Case> cases = {{DialogMoods::Normal, "Interface/Circle"},
                                     {DialogMoods::Happy, "Interface/Ring"},
                                     {DialogMoods::Sad, "Interface/Circle"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mood));
        left->ShowMessage(Line(CharacterTypes::Virel, true, "x", c.mood), CharacterTypes::Virel, &speaker, false);
        EXPECT_EQ(left->ShownPortrait(), c.portrait);
        EXPECT_EQ(left->NameText()->text(), "Tester");
        EXPECT_TRUE(left->AvatarImage()->sprite() != nullptr);
        EXPECT_EQ(left->AvatarInitialText()->text(), "") << "a portrait needs no initial";
        left->InstantDismiss();
    }

    // A speaker without any portrait shows the first letter of the name on a disc, not a hole.
    virel::CharacterDefAsset faceless;
    faceless.SetDisplayName("\u00c9lodie");
    left->ShowMessage(Line(CharacterTypes::Virel, true, "x"), CharacterTypes::Virel, &faceless, false);
    EXPECT_EQ(left->AvatarInitialText()->text(), "\u00c9");
    EXPECT_TRUE(left->AvatarImage()->sprite() != nullptr);
    EXPECT_GT(left->AvatarImage()->color().a, 0.0f);
    left->InstantDismiss();
    left->ShowMessage(Line(CharacterTypes::Virel, true, "x"), CharacterTypes::Virel, &speaker, false);
    EXPECT_EQ(left->AvatarInitialText()->text(), "") << "the next speaker with a portrait clears it";
    left->InstantDismiss();
}

TEST_F(DialogueScreen, WhereNobodyCanPressEachLineGoesOnAfterItsReadingTime) {
    StartWithInterface(false);
    ASSERT_EQ(engine::Keyboard::current(), nullptr);
    engine::Coroutine running = Run({Line(CharacterTypes::Virel, true, "One."), Line(CharacterTypes::Lu, false, "Two.")});
    ASSERT_TRUE(RunUntil([&] { return Shows(screen->DialogueBoxRight(), "Two."); }, 60 * 5));
    ASSERT_TRUE(RunUntil([&] { return !running.IsRunning(); }, 60 * 5));
}

TEST_F(DialogueScreen, ALevelScriptsDialogueRunsOnTheScreenAndGivesTheHudBackWithItsTouchControls) {
    extraLevelObjects.push_back({{"name", "Script"}, {"components", {{{"type", "ChallengeLevelScript"}}}}});
    StartWithInterface();
    ASSERT_EQ(canvases->CurrentScreenCanvas(), canvases->MatchHudCanvas());
    // As the match's touch controls do when they start on a touch device.
    virel::VirelInput::EnhancedTouchSupportEnable();
    ASSERT_TRUE(engine::EnhancedTouchSupport::enabled());
    auto* script = engine::GameObject::Find("Script")->GetComponent<virel::BaseLevelScript>();
    ASSERT_NE(script, nullptr);

    std::optional<engine::Coroutine> running =
        script->ShowDialogue({Line(CharacterTypes::Virel, true, "Ready?"), Line(CharacterTypes::Lu, false, "Always.")});
    ASSERT_TRUE(running.has_value());
    EXPECT_EQ(canvases->CurrentScreenCanvas(), screen);
    ASSERT_TRUE(RunUntil([&] { return Shows(screen->DialogueBoxLeft(), "Ready?"); }, 120));
    Frames(200);
    EXPECT_TRUE(running->IsRunning()) << "the screen waits for the player, not the clock";
    Press(PressKind::Tap);
    ASSERT_TRUE(RunUntil([&] { return Shows(screen->DialogueBoxRight(), "Always."); }, 120));
    Press(PressKind::Tap);
    ASSERT_TRUE(RunUntil([&] { return !running->IsRunning(); }, 120));
    EXPECT_EQ(canvases->CurrentScreenCanvas(), canvases->MatchHudCanvas());
    EXPECT_TRUE(engine::EnhancedTouchSupport::enabled()) << "closing the dialogue leaves the match's tracking on";
}

} // namespace
} // namespace vtest
