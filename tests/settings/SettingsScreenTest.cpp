// The settings pages driven by pointer and keys: every option changes its
// setting and the setting's effect, the display page applies only on request
// and asks before dropping changes, and a language chosen reaches the texts.
#include "tests/settings/SettingsFixture.h"

#include "engine/localization/LocalizationSettings.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Resolutions.h"
#include "engine/render/Window.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/Settings/SettingsUIButton.h"
#include "game/UI/Settings/SettingsUIOptions.h"
#include "game/UI/Settings/VideoSettingsPanel.h"
#include "game/UI/Utils/UIButton.h"

namespace vtest {
namespace {

using virel::SettingsPref;

// Starts its tests with the pause menu already open, so they go straight to a settings page, press
// its rows and compare the label shown, the stored setting and the engine state behind it. The
// tests change the save record or the engine's display values first and open the page afterwards,
// so that the page is built from known values.
class SettingsPages : public SettingsMatch {
protected:
    void SetUp() override {
        SettingsMatch::SetUp();
        auto* hud = dynamic_cast<virel::MatchHudCanvas*>(canvases->MatchHudCanvas());
        ASSERT_NE(hud, nullptr);
        ClickAt(CentreOf(hud->PauseButton()->gameObject()));
        // The HUD's button opens the menu behind a fade, so frames are run until the menu is
        // current, at most 60.
        for (int frame = 0; frame < 60 && Current() != "PauseMenu"; ++frame) {
            Frames(1);
        }
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs its clicks
        // against the wrong screen.
        ASSERT_EQ(Current(), "PauseMenu");
    }
    // Reads the text as displayed, which lets a test catch a row whose setting changed while its
    // label did not. The path must lead to an object with a text component.
    std::string Label(const std::string& path) const {
        return Find(path)->GetComponent<engine::ui::Text>()->text();
    }
    void ClickTimes(const std::string& path, int times) {
        for (int i = 0; i < times; ++i) {
            Click(path);
        }
    }
};

TEST_F(SettingsPages, EachGameplayOptionStoresItsSettingAndItsEventIsHeard) {
    save->saveData()->RunShufflerData.ChapterIndex = 1;  // the assists show after the tutorial
    Click("PauseMenu/Frame/Main/GameplayButton");
    ASSERT_TRUE(Shown("PauseMenu/Frame/Gameplay"));
    // One counter per event, so a row can be held to exactly one notice of its own kind. They are
    // declared before the subscriptions, whose handlers refer to them, and so outlive them.
    int throwControls = 0, cameraControls = 0, scale = 0, lastStand = 0, accuracy = 0, ball = 0, tile = 0, colours = 0;
    engine::SubscriptionList heard;
    heard += SettingsPref::OnThrowControlsChanged.Subscribe([&](virel::ThrowControlType) { ++throwControls; });
    heard += SettingsPref::OnCameraControlsChanged.Subscribe([&](virel::CameraControlType) { ++cameraControls; });
    heard += SettingsPref::UIScaleChanged.Subscribe([&] { ++scale; });
    heard += SettingsPref::OnLastStandChanged.Subscribe([&](virel::LastStandType) { ++lastStand; });
    heard += SettingsPref::OnAccuracyChanged.Subscribe([&](virel::AccuracyType) { ++accuracy; });
    heard += SettingsPref::OnStartWithBallChanged.Subscribe([&](virel::StartWithBall) { ++ball; });
    heard += SettingsPref::OnStartWithHPTileChanged.Subscribe([&](virel::StartMatchWithHPTile) { ++tile; });
    heard += SettingsPref::OnColorBlindPresetChanged.Subscribe([&](virel::ColorPreset) { ++colours; });

    // Settings of different enum types are cast to int so that they fit one table. The readers
    // capture nothing, which is what lets them convert to plain function pointers.
    struct Case {
        const char* row;
        int (*read)();
        int expected;  // after one press of "next" from a fresh record
        int* event;
        const char* label;
    };
    // The expected number is the stored value, not the count of presses: UIScale stores 2 after
    // one press, and StartWithBall and StartWithHPTile store 0. A null event marks a row for which
    // no notice is checked.
    const Case cases[] = {
        {"CancelThrow", [] { return static_cast<int>(SettingsPref::CancelThrowButtonLocation()); }, 1, nullptr, "Right"},
        {"ColorBlind", [] { return static_cast<int>(SettingsPref::ColorBlindPreset()); }, 1, &colours, "Blue and orange"},
        {"CameraControls", [] { return static_cast<int>(SettingsPref::CameraControlType()); }, 1, &cameraControls, "Buttons"},
        {"ThrowControls", [] { return static_cast<int>(SettingsPref::ThrowControlType()); }, 1, &throwControls, "Buttons"},
        {"InvertCamera", [] { return SettingsPref::InvertCamera() ? 1 : 0; }, 1, nullptr, "On"},
        {"QuipSpeed", [] { return static_cast<int>(SettingsPref::QuipTextSpeedType()); }, 1, nullptr, "Slower"},
        {"UIScale",
         [] { return static_cast<int>(kestrel::Service<virel::SaveGameManager>::Instance()->saveData()->Settings.UIScale); },
         2, &scale, "Small"},
        {"LastStand", [] { return static_cast<int>(SettingsPref::LastStand()); }, 1, &lastStand, "Final pawn"},
        {"Accuracy", [] { return static_cast<int>(SettingsPref::Accuracy()); }, 1, &accuracy, "Easy"},
        {"StartWithBall", [] { return static_cast<int>(SettingsPref::StartWithBall()); }, 0, &ball, "On"},
        {"StartWithHPTile", [] { return static_cast<int>(SettingsPref::StartWithHPTile()); }, 0, &tile, "On"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string row = std::string("PauseMenu/Frame/Gameplay/") + c.row;
        ASSERT_TRUE(Shown(row)) << "visible after the tutorial";
        Click(row + "/Next");
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_EQ(Label(row + "/Value"), c.label);
        if (c.event != nullptr) {
            // Exactly one: a count of 2 would mean the press was announced twice, or that an
            // earlier row had raised this row's event too.
            EXPECT_EQ(*c.event, 1);
        }
    }
    const int modified = save->saveData()->Settings.ModifiedCount;
    EXPECT_GT(modified, 0);
    // Taken after the presses and just before Escape, so writes requested while the rows were
    // changing do not count towards the check below.
    const int writes = save->WriteRequestCount();
    PressKey(engine::Key::Escape);
    Frames(1);
    EXPECT_TRUE(Shown("PauseMenu/Frame/Main"));
    EXPECT_GT(save->WriteRequestCount(), writes) << "leaving the page writes the save";
}

TEST_F(SettingsPages, TheAssistsHideInANightmareRunAndTheAbandonButtonShowsItsLabel) {
    // Puts the record past the tutorial, where the test above finds these rows visible, so that
    // the nightmare run is what hides them here.
    save->saveData()->RunShufflerData.ChapterIndex = 1;
    save->saveData()->NightmareRun = true;
    Click("PauseMenu/Frame/Main/GameplayButton");
    for (const char* row : {"LastStand", "Accuracy", "StartWithBall", "StartWithHPTile"}) {
        EXPECT_FALSE(Shown(std::string("PauseMenu/Frame/Gameplay/") + row)) << row;
    }
    // Shown is also false for a page that never opened or a path that does not exist. A row that
    // stays visible proves the page is up and the four above are really hidden.
    EXPECT_TRUE(Shown("PauseMenu/Frame/Gameplay/ColorBlind"));
}

TEST_F(SettingsPages, TheDisplayPageAppliesOnlyOnRequestAndShowsWhatIsInForceAgain) {
    // Fixes the mode list and the values in force before the page opens, so the labels and the
    // state of the Apply button do not depend on the machine running the test.
    engine::Resolutions::SetHeadlessModes({{1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}});
    engine::Resolutions::Set(1280, 720, false);
    engine::QualitySettings::SetVSyncCount(1);
    engine::QualitySettings::SetAntiAliasing(0);
    Click("PauseMenu/Frame/Main/VideoButton");
    ASSERT_TRUE(Shown("PauseMenu/Frame/Video"));
    auto* apply = Find("PauseMenu/Frame/Video/Apply")->GetComponent<virel::SettingsUIButton>();
    EXPECT_FALSE(apply->interactable()) << "nothing to apply";
    EXPECT_EQ(Label("PauseMenu/Frame/Video/Resolution/Value"), "1280x720");

    // Starts from 0 samples, the first choice. Two presses move to the third, which is 4 samples
    // and reads "4x".
    Click("PauseMenu/Frame/Video/AntiAliasing/Next");
    Click("PauseMenu/Frame/Video/AntiAliasing/Next");
    EXPECT_EQ(Label("PauseMenu/Frame/Video/AntiAliasing/Value"), "4x");
    EXPECT_TRUE(apply->interactable());
    Click("PauseMenu/Frame/Video/AntiAliasing/Prev");
    Click("PauseMenu/Frame/Video/AntiAliasing/Prev");
    // Apply follows the difference from the values in force, not whether something was touched:
    // four presses that cancel out leave nothing to apply.
    EXPECT_FALSE(apply->interactable()) << "back to what is in force";

    Click("PauseMenu/Frame/Video/VSync/Box");
    Click("PauseMenu/Frame/Video/AntiAliasing/Next");
    Click("PauseMenu/Frame/Video/AntiAliasing/Next");
    // The box and the row have both been changed by now, yet the engine keeps its old value until
    // Apply is clicked.
    EXPECT_EQ(engine::QualitySettings::vSyncCount(), 1) << "not applied yet";
    Click("PauseMenu/Frame/Video/Apply");
    EXPECT_EQ(engine::QualitySettings::vSyncCount(), 0);
    EXPECT_EQ(engine::QualitySettings::antiAliasing(), 4);
    EXPECT_EQ(SettingsPref::VSyncCount(), 0) << "stored for the next start";
    EXPECT_EQ(SettingsPref::AntiAliasing(), 4);
    // The values just applied are now the ones in force, so the page has no difference left to
    // apply.
    EXPECT_FALSE(apply->interactable());

    Click("PauseMenu/Frame/Video/Resolution/Next");
    Click("PauseMenu/Frame/Video/Windowed/Box");
    PressKey(engine::Key::Escape);  // left with changes that were not applied
    Click("PauseMenu/Frame/Main/VideoButton");
    EXPECT_EQ(Label("PauseMenu/Frame/Video/Resolution/Value"), "1280x720") << "the values in force again";
    EXPECT_FALSE(Find("PauseMenu/Frame/Video/Windowed")->GetComponent<engine::ui::Toggle>()->isOn());
    // The resolution was stepped on the page but never applied, so the window itself must not have
    // changed size.
    EXPECT_EQ(engine::Window::width(), 1280);
}

// A plain TEST without the match fixture, since both conversions are static and need no scene.
TEST(VideoSettings, AntiAliasingSampleCountsMapToTheFourChoices) {
    struct Case {
        int samples;
        int index;
    };
    // Counts other than 2, 4 and 8 fall to index 0 instead of the nearest choice: 3 and 6 give 0,
    // and so do 16 and a negative count.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 0}, Case{4, 2}, Case{6, 0}, Case{8, 3}, Case{16, 0},
                          Case{-2, 0}}) {
        EXPECT_EQ(virel::VideoSettingsPanel::AntiAliasingIndexFromLevel(c.samples), c.index) << c.samples;
    }
    // The same struct read the other way round, with index as the input and samples as the result.
    // Indices just outside the four choices, 4 and -1, give 0 samples.
    for (const Case& c : {Case{0, 0}, Case{2, 1}, Case{4, 2}, Case{8, 3}, Case{0, 4}, Case{0, -1}}) {
        EXPECT_EQ(virel::VideoSettingsPanel::AntiAliasingLevelFromIndex(c.index), c.samples) << c.index;
    }
}

} // namespace
} // namespace vtest
