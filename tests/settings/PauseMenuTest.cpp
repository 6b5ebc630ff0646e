// The pause menu in a real match, driven by pointer and keys: every way in and
// out leaves the time scale as it was, and the audio page reaches the sound at once.
#include "tests/settings/SettingsFixture.h"

#include "engine/audio/Audio.h"
#include "engine/input/Gamepad.h"
#include "engine/ui/Slider.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/Settings/PauseMenuCanvas.h"
#include "game/UI/Settings/SettingsUIOptions.h"
#include "game/Core/Input/VirelInput.h"
#include "game/UI/Utils/UIButton.h"

namespace vtest {
namespace {

using virel::SettingsPref;

// Drives the pause menu from a started match. A test gets into the menu with Open, clicks elements
// by their path below the canvas manager's object, and then reads back the name of the current
// screen, the game speed service, the engine's time scale and the stored settings. Input needs
// frames to take effect, so the helpers press, run a frame, release and run another before
// anything is checked.
class PauseMenu : public SettingsMatch {
protected:
    // Looked up afresh on each call rather than kept, because one case below destroys the menu's
    // object. The cast gives null for an absent canvas or one of another type, which is why tests
    // assert on it before use.
    virel::PauseMenuCanvas* Menu() const { return dynamic_cast<virel::PauseMenuCanvas*>(canvases->PauseMenuCanvas()); }
    // Through the HUD's pause button, as a player opens it (behind a screen fade).
    void Open() {
        auto* hud = dynamic_cast<virel::MatchHudCanvas*>(canvases->MatchHudCanvas());
        // The null check matters: with no current screen and no HUD, both sides would be null and
        // compare equal, and the next line would dereference null.
        if (canvases->CurrentScreenCanvas() == hud && hud != nullptr) {
            ClickAt(CentreOf(hud->PauseButton()->gameObject()));
            // Waits out the fade, stopping at the first frame in which the menu is current.
            // Running through all 60 frames is not reported here, so a test has to check the
            // screen or the pause itself.
            for (int frame = 0; frame < 60 && Current() != "PauseMenu"; ++frame) {
                Frames(1);
            }
            Frames(1);
        } else {
            // With the HUD not current its pause button cannot be used, so the canvas manager is
            // asked directly and there is no wait for a fade.
            canvases->ShowPauseMenu();  // shown again over itself
            Frames(1);
        }
    }
};

TEST_F(PauseMenu, OpensOnItsMainPageAndPausesThroughTheGameSpeedService) {
    ASSERT_NE(Menu(), nullptr) << "the interface scene holds the pause menu";
    // The scale before opening is checked so that the 0 read afterwards can be put down to the
    // menu.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    Open();
    EXPECT_EQ(Current(), "PauseMenu");
    EXPECT_TRUE(speed->IsPaused());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shown("PauseMenu/Frame/Main"));
    EXPECT_FALSE(Shown("PauseMenu/Frame/Audio"));
}

// The cases share one match and run in order. Those that keep the menu end back on the HUD, so the
// next Open goes through the pause button again. The destroying case has to stay last, because no
// later case could open the menu.
TEST_F(PauseMenu, EveryWayOutLeavesTheTimeScaleAsItWas) {
    enum class Way { CloseButton, Escape, EscapeFromAudio, ShownTwiceThenClosed, ReplacedByAnotherScreen, Destroyed };
    struct Case {
        const char* name;
        Way way;
    };
    const Case cases[] = {{"close button", Way::CloseButton},
                          {"Escape on the main page", Way::Escape},
                          {"Escape twice from the sound page", Way::EscapeFromAudio},
                          {"shown twice, then closed", Way::ShownTwiceThenClosed},
                          {"another screen shown over it", Way::ReplacedByAnotherScreen},
                          {"destroyed while shown", Way::Destroyed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Menu(), nullptr);
        Open();
        // Without this, a menu that never opened would pass the unpaused checks at the end of the
        // loop.
        ASSERT_TRUE(speed->IsPaused());
        switch (c.way) {
            case Way::CloseButton: Click("PauseMenu/Frame/Close"); break;
            case Way::Escape: PressKey(engine::Key::Escape); break;
            // Two levels deep, so the first Escape goes from the sound page to the main page with
            // the match still paused, and the second one leaves the menu.
            case Way::EscapeFromAudio:
                Click("PauseMenu/Frame/Main/AudioButton");
                ASSERT_TRUE(Shown("PauseMenu/Frame/Audio"));
                PressKey(engine::Key::Escape);
                EXPECT_TRUE(Shown("PauseMenu/Frame/Main")) << "back from a page shows the main page";
                EXPECT_TRUE(speed->IsPaused());
                PressKey(engine::Key::Escape);
                break;
            // The second Open finds the menu already current and takes the direct branch. One
            // close must then be enough: if each showing added a pause of its own, the match would
            // still stand at scale 0 here.
            case Way::ShownTwiceThenClosed:
                Open();
                Click("PauseMenu/Frame/Close");
                break;
            // Nothing closes the menu by hand here, so being replaced must release the pause by
            // itself.
            case Way::ReplacedByAnotherScreen: canvases->ShowMatchHud(); break;
            case Way::Destroyed: engine::Object::DestroyImmediate(Menu()->gameObject()); break;
        }
        Frames(1);
        EXPECT_FALSE(speed->IsPaused());
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
        // Destroying the menu is not a return to the HUD, so for that case the released pause and
        // the time scale are checked but not the screen.
        if (c.way != Way::Destroyed) {
            EXPECT_EQ(Current(), "MatchHud") << "back to the match";
        }
    }
}

TEST_F(PauseMenu, TheSoundPageChangesTheVolumeAtOnceAndKeepsItForTheNextShowing) {
    Open();
    Click("PauseMenu/Frame/Main/AudioButton");
    ASSERT_TRUE(Shown("PauseMenu/Frame/Audio"));
    // The getter is held as a plain function pointer, so one loop can cover settings that have
    // separate static accessors.
    struct Case {
        const char* row;
        float (*stored)();
        const char* parameter;
    };
    // Row, getter and sound parameter are named separately because they do not match: the Effects
    // row, for example, is stored as SfxVolume and heard as SFXVolume.
    const Case cases[] = {{"Master", &SettingsPref::MainVolume, "MainVolume"},
                          {"Music", &SettingsPref::MusicVolume, "MusicVolume"},
                          {"Dialogue", &SettingsPref::DialogueVolume, "DialogueVolume"},
                          {"Effects", &SettingsPref::SfxVolume, "SFXVolume"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string row = std::string("PauseMenu/Frame/Audio/") + c.row;
        Click(row + "/Decrement");
        Click(row + "/Decrement");
        EXPECT_NEAR(c.stored(), 0.8f, 1e-5f) << "two steps of a tenth down from full";
        // The stored value runs to 1 and the sound parameter to 100, so 0.8 is heard as 80. An
        // unset parameter becomes -1, which cannot pass for 80.
        EXPECT_NEAR(engine::Audio::GetRTPCValue(c.parameter).value_or(-1.0f), 80.0f, 1e-3f) << "the bus hears it at once";
        // Leaves the row at 0.9, neither full nor the lowest value reached, so the reopened page
        // below can be told from one showing a default.
        Click(row + "/Increment");
        EXPECT_NEAR(c.stored(), 0.9f, 1e-5f);
    }
    Click("PauseMenu/Frame/Audio/Mute/Box");
    EXPECT_TRUE(SettingsPref::Mute());
    EXPECT_EQ(engine::Audio::GetState("Mute"), "True");

    // The first Escape returns to the main page and the second to the match, so the menu is really
    // left before it is shown again.
    PressKey(engine::Key::Escape);
    PressKey(engine::Key::Escape);
    ASSERT_EQ(Current(), "MatchHud");
    Open();
    Click("PauseMenu/Frame/Main/AudioButton");
    auto* master = Find("PauseMenu/Frame/Audio/Master")->GetComponent<engine::ui::Slider>();
    EXPECT_NEAR(master->value(), 0.9f, 1e-5f) << "the page shows the stored value again";
    // A click flips the box, so this ends unmuted only if the reopened page took up the stored
    // mute.
    Click("PauseMenu/Frame/Audio/Mute/Box");
    EXPECT_FALSE(SettingsPref::Mute());
    EXPECT_EQ(engine::Audio::GetState("Mute"), "False");
}

} // namespace
} // namespace vtest

namespace vtest {
namespace {

// The controller page: offered only while a gamepad plays, and showing that family's layout alone.
TEST_F(PauseMenu, TheControllerPageIsOfferedInGamepadModeAndShowsOnlyTheRecordedFamily) {
    Open();
    ASSERT_EQ(Current(), "PauseMenu");
    EXPECT_FALSE(Shown("PauseMenu/Frame/Main/ControllerButton")) << "no gamepad, no controller page";
    PressKey(engine::Key::Escape);
    ASSERT_EQ(Current(), "MatchHud");

    virel::VirelInput::ForceGamepadModeForTests(true);
    struct Case {
        virel::GamepadType type;
        const char* shown;
    };
    for (const Case c : {Case{virel::GamepadType::PlayStation, "PlayStation"}, Case{virel::GamepadType::Switch, "Switch"},
                         Case{virel::GamepadType::Xbox, "Xbox"}}) {
        SCOPED_TRACE(c.shown);
        // Set before the menu opens, so each round shows the page for a family chosen beforehand.
        virel::VirelInput::SetGamepadType(c.type);
        Open();
        ASSERT_TRUE(Shown("PauseMenu/Frame/Main/ControllerButton"));
        Click("PauseMenu/Frame/Main/ControllerButton");
        ASSERT_TRUE(Shown("PauseMenu/Frame/Controller"));
        for (const char* family : {"Xbox", "PlayStation", "Switch"}) {
            // The family is wrapped in a string so that the text is compared; two bare character
            // pointers would compare addresses. Three recorded types against three layouts make
            // nine checks, of which three expect a visible layout.
            EXPECT_EQ(Shown(std::string("PauseMenu/Frame/Controller/") + family), std::string(family) == c.shown)
                << family;
        }
        PressKey(engine::Key::Escape);  // back to the main page
        EXPECT_EQ(Menu()->GetGamepadNavigationObjectToSelect(), Find("PauseMenu/Frame/Main/ControllerButton"))
            << "focus returns to the button that opened the page";
        PressKey(engine::Key::Escape);  // back to the match
        ASSERT_EQ(Current(), "MatchHud");
    }
    // The mode was forced through a static call rather than on an object of this test, so it is
    // switched off again here.
    virel::VirelInput::ForceGamepadModeForTests(false);
}

} // namespace
} // namespace vtest

namespace vtest {
namespace {

TEST_F(PauseMenu, SliderStepsAreTenthsWithHalvesToTheEvenStepAndOptionsWrapAtBothEnds) {
    struct Step {
        float from;
        const char* button;
        float to;
    };
    // The value is first rounded to a whole tenth and then moved by one: 0.25 is 2.5 tenths,
    // rounds to 2 and goes up to 3, giving 0.3, while 3.5 rounds to 4 and goes to 5. 0.62 rounds
    // to 6 and goes down to 5. At 0 and 1 the step is held at the end.
    const Step steps[] = {{0.25f, "Increment", 0.3f},  // 2.5 is step 2
                          {0.35f, "Increment", 0.5f},  // 3.5 is step 4
                          {0.0f, "Decrement", 0.0f},
                          {1.0f, "Increment", 1.0f},
                          {0.62f, "Decrement", 0.5f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.from) + " " + s.button);
        // Stored before the menu opens, because the sound page takes its value from the setting
        // when it is shown.
        SettingsPref::SetMainVolume(s.from);
        Open();
        Click("PauseMenu/Frame/Main/AudioButton");
        Click(std::string("PauseMenu/Frame/Audio/Master/") + s.button);
        EXPECT_NEAR(SettingsPref::MainVolume(), s.to, 1e-5f);
        PressKey(engine::Key::Escape);
        PressKey(engine::Key::Escape);
    }

    Open();
    Click("PauseMenu/Frame/Main/VideoButton");
    auto* options = Find("PauseMenu/Frame/Video/AntiAliasing")->GetComponent<virel::SettingsUIOptions>();
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->GetOptionCount(), 4);
    // Walks back to the first choice from whichever one is in force. With four choices three
    // presses are enough, so the bound just stops a control that does not move from looping
    // forever.
    for (int i = 0; i < 4 && options->CurrentIndex() != 0; ++i) {
        Click("PauseMenu/Frame/Video/AntiAliasing/Prev");
    }
    ASSERT_EQ(options->CurrentIndex(), 0);
    std::vector<int> heard;
    // Subscribed after the walk back, so the list holds the two wrapping presses and nothing
    // earlier. The list is declared first and so outlives the subscription that writes to it.
    engine::Subscription listen = options->OnOptionChanged.Subscribe([&](int index) { heard.push_back(index); });
    Click("PauseMenu/Frame/Video/AntiAliasing/Prev");
    EXPECT_EQ(options->CurrentIndex(), 3) << "previous from the first wraps to the last";
    Click("PauseMenu/Frame/Video/AntiAliasing/Next");
    EXPECT_EQ(options->CurrentIndex(), 0) << "next from the last wraps to the first";
    EXPECT_EQ(heard, (std::vector<int>{3, 0}));
    options->SetIndex(2);
    EXPECT_EQ(heard.size(), 2u) << "a change made by the code is not the player's";

    // Left on a sub-page, the menu opens on its main page the next time.
    PressKey(engine::Key::Escape);  // to the main page
    Click("PauseMenu/Frame/Main/AudioButton");
    Click("PauseMenu/Frame/Close");
    Click("PauseMenu/Frame/Close");
    ASSERT_EQ(Current(), "MatchHud");
    Open();
    EXPECT_TRUE(Shown("PauseMenu/Frame/Main"));
    EXPECT_FALSE(Shown("PauseMenu/Frame/Audio"));
}

} // namespace
} // namespace vtest

namespace vtest {
namespace {

TEST_F(PauseMenu, TheUnpauseButtonLeavesFromASubPageStraightToTheMatchButNotPastAnOpenQuestion) {
    engine::Gamepad* pad = sim->AddGamepad("XInputController", true);
    Frames(1);
    // A frame runs between press and release, as in PressKey, so the button is seen down and then
    // up.
    auto start = [&] {
        sim->Press(pad->startButton());
        Frames(1);
        sim->Release(pad->startButton());
        Frames(1);
    };
    Open();
    Click("PauseMenu/Frame/Main/QuitMatchButton");
    start();
    EXPECT_EQ(Current(), "PauseMenu") << "the question keeps the focus";
    PressKey(engine::Key::Escape);  // no, keep playing
    // Gives the question time to go away. The menu must still be current afterwards: that Escape
    // answered the question and did not also close the menu.
    Frames(30);
    ASSERT_EQ(Current(), "PauseMenu");

    Click("PauseMenu/Frame/Main/AudioButton");
    ASSERT_TRUE(Shown("PauseMenu/Frame/Audio"));
    // Escape would need two presses from here, one for the page and one for the menu; the start
    // button takes both steps at once and must release the pause as well.
    start();
    EXPECT_EQ(Current(), "MatchHud") << "straight back to the match from the sound page";
    EXPECT_FALSE(speed->IsPaused());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

} // namespace
} // namespace vtest
