// The settings facade: device settings under the profile id in the preference
// store, gameplay settings in the save record, the language order, and what a
// restart of the program reads back.
#include <gtest/gtest.h>

#include "engine/io/PlayerPrefs.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/io/Application.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Resolutions.h"
#include "game/MetaGame/FullScreenListener.h"
#include "game/MetaGame/VideoConfig.h"
#include "game/MetaGame/SettingsPref.h"
#include "kestrel/cloud/CloudConstant.h"
#include "tests/saves/SaveTestSupport.h"

namespace {

using virel::SettingsPref;

// Drives the static SettingsPref facade and checks what it leaves in the preference store, the
// save record, the selected locale and the engine's quality settings. A device setting is stored
// under a key made of the cached profile id, an underscore and the setting's name. The tests
// therefore write the current account first, call Load to cache it, and only then use setters and
// getters. Gameplay settings need a save record, which exists once a test has authenticated. The
// facade's state outlives a test, so the fixture resets it on both sides.
class Settings : public savetest::SaveTest {
protected:
    void SetUp() override {
        SettingsPref::ResetForTests();
        SaveTest::SetUp();
        // The language tests rest on this list: fr and de are known codes, xx is not, and en is
        // the default.
        _folder.Write("resources/localization/locales.json",
                      R"({"default": "en", "locales": [{"code": "en", "name": "English"}, {"code": "fr", "name": "Français"},
                          {"code": "de", "name": "Deutsch"}]})");
    }
    void TearDown() override {
        SaveTest::TearDown();
        SettingsPref::ResetForTests();
        // Tests here change vertical sync and antialiasing engine-wide; without this reset the
        // values would carry over into the next test.
        engine::QualitySettings::ResetForTests();
    }
    static std::string Selected() { return engine::LocalizationSettings::SelectedLocale().code; }
};

TEST_F(Settings, DeviceKeysCarryTheProfileIdThatLoadCached) {
    SettingsPref::SetMainVolume(0.5f);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("_MainVolumeKey", -1.0f), 0.5f) << "before Load: '_' alone";

    SettingsPref::Load();
    // The 0.5 written above sits under "_MainVolumeKey", while the getter now looks for
    // "Default_MainVolumeKey", finds nothing and answers the default 1.0.
    EXPECT_FLOAT_EQ(SettingsPref::MainVolume(), 1.0f) << "after Load without an account: another key";
    SettingsPref::SetMainVolume(0.4f);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("Default_MainVolumeKey", -1.0f), 0.4f);

    engine::PlayerPrefs::SetString(kestrel::CloudConstant::CURRENT_ACCOUNT_KEY, "A");
    // Load is what picks up the new account id, so it has to come after the account key is written
    // and before the setters that should land under "A_".
    SettingsPref::Load();
    SettingsPref::SetMainVolume(0.3f);
    SettingsPref::SetMute(true);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("A_MainVolumeKey", -1.0f), 0.3f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("A_MuteKey", -1), 1);
    EXPECT_TRUE(SettingsPref::HasKey("A", "MuteKey"));
    // Mute was first set after the move to A, so no other profile has the key.
    EXPECT_FALSE(SettingsPref::HasKey("Default", "MuteKey"));

    // A second profile on the same device keeps its own volume and language.
    engine::PlayerPrefs::SetString(kestrel::CloudConstant::CURRENT_ACCOUNT_KEY, "B");
    SettingsPref::Load();
    EXPECT_FLOAT_EQ(SettingsPref::MainVolume(), 1.0f);
    SettingsPref::SetLanguage("de");
    EXPECT_EQ(Selected(), "de");
    engine::PlayerPrefs::SetString(kestrel::CloudConstant::CURRENT_ACCOUNT_KEY, "A");
    SettingsPref::Load();
    EXPECT_FLOAT_EQ(SettingsPref::MainVolume(), 0.3f);
    // B's de was the applied locale until this load; A has no stored language, so loading A must
    // put en back rather than leave de standing.
    EXPECT_EQ(Selected(), "en") << "A never chose a language";
}

TEST_F(Settings, DeviceSettingsFallBackToTheEngineAndScreenAndStoreAsIntegers) {
    SettingsPref::Load();
    engine::QualitySettings::SetVSyncCount(0);
    engine::QualitySettings::SetAntiAliasing(4);
    // Nothing is stored yet, so the getters answer with the engine's present values, the 0 and 4
    // set just above.
    EXPECT_EQ(SettingsPref::VSyncCount(), 0);
    EXPECT_EQ(SettingsPref::AntiAliasing(), 4);
    EXPECT_FALSE(SettingsPref::Windowed());
    EXPECT_EQ(SettingsPref::CancelThrowButtonLocation(), virel::ThrowButtonLocation::Left);

    SettingsPref::SetResolution({1280, 720});
    SettingsPref::SetWindowed(true);
    SettingsPref::SetCancelThrowButtonLocation(virel::ThrowButtonLocation::Right);
    SettingsPref::SetVSyncCount(1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Default_ResolutionXKey"), 1280);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Default_ResolutionYKey"), 720);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Default_FullscreenKey"), 1) << "the key holds the windowed flag";
    // Enumerations are stored by their integer value: Right is 1.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Default_CancelThrowLocationKey"), 1);
    EXPECT_EQ(SettingsPref::Resolution(), (std::pair<int, int>{1280, 720}));
    EXPECT_EQ(SettingsPref::VSyncCount(), 1);
}

TEST_F(Settings, LanguageChosenInTheGameWinsOverTheProfilesAndUnknownCodesFallBackToEnglish) {
    SettingsPref::Load();
    // Both keys are written directly, past SetLanguage, so that the following Load is what has to
    // choose between de and fr.
    SettingsPref::SetString(SettingsPref::kProfileLanguageKey, "de");
    SettingsPref::SetString(SettingsPref::kLanguageKey, "fr");
    SettingsPref::Load();
    EXPECT_EQ(Selected(), "fr");

    SettingsPref::SetLanguage("xx");
    // The fallback happens before storing: the key holds en, and xx leaves no trace for a later
    // Load to trip over.
    EXPECT_EQ(SettingsPref::GetString(SettingsPref::kLanguageKey, ""), "en");
    EXPECT_EQ(Selected(), "en");

    SettingsPref::SetLanguage("");
    EXPECT_EQ(SettingsPref::GetString(SettingsPref::kLanguageKey, ""), "en") << "an empty code does nothing";
}

TEST_F(Settings, LanguageDuringAnAccountSwitchIsStoredButNotApplied) {
    SettingsPref::Load();
    // While this flag is up, SetLanguage writes the key but leaves the selected locale alone.
    SettingsPref::SetQuorviaAccountChanged(true);
    SettingsPref::SetLanguage("fr");
    EXPECT_EQ(SettingsPref::GetString(SettingsPref::kLanguageKey, ""), "fr");
    EXPECT_EQ(Selected(), "en");
    SettingsPref::SetQuorviaAccountChanged(false);
    SettingsPref::Load();
    EXPECT_EQ(Selected(), "fr") << "the load after the switch applies it";
}

TEST_F(Settings, ProfileLanguageWithAnOverrideMovesLaterKeysToThatProfile) {
    SettingsPref::Load();
    // The second argument names the profile. This form writes the profile language key instead of
    // the in-game one and replaces the cached id, with no account key and no Load involved.
    SettingsPref::SetLanguage("de", "B");
    EXPECT_EQ(SettingsPref::CachedProfileId(), "B");
    EXPECT_EQ(engine::PlayerPrefs::GetString("B_QuorviaProfileLanguageKey"), "de");
    EXPECT_EQ(Selected(), "de");
    SettingsPref::SetSfxVolume(0.2f);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("B_SfxVolumeKey", -1.0f), 0.2f);
}

TEST_F(Settings, GameplaySettingsFallBackWithoutARecordAndChangeNothing) {
    int accuracyEvents = 0;
    int scaleEvents = 0;
    // The listeners capture local counters by reference, so they must be removed before the test
    // returns.
    SettingsPref::OnAccuracyChanged.Add(this, [&](virel::AccuracyType) { ++accuracyEvents; });
    SettingsPref::UIScaleChanged.Add(this, [&] { ++scaleEvents; });
    EXPECT_EQ(SettingsPref::StartWithBall(), virel::StartWithBall::Off);
    EXPECT_EQ(SettingsPref::StartWithHPTile(), virel::StartMatchWithHPTile::Off);
    EXPECT_EQ(SettingsPref::Accuracy(), virel::AccuracyType::Normal);
    SettingsPref::SetAccuracy(virel::AccuracyType::Easy);
    SettingsPref::SetUIScale(virel::UIScale::Small);
    // Without a record Easy has nowhere to go: the getter still gives the fallback and no accuracy
    // event is raised.
    EXPECT_EQ(SettingsPref::Accuracy(), virel::AccuracyType::Normal);
    EXPECT_EQ(accuracyEvents, 0);
    EXPECT_EQ(scaleEvents, 1) << "the scale's event is raised even without a record";
    SettingsPref::OnAccuracyChanged.RemoveAll(this);
    SettingsPref::UIScaleChanged.RemoveAll(this);
}

TEST_F(Settings, SaveWritesTheRecordOnlyWhenItsSettingsChanged) {
    ASSERT_TRUE(Authenticate());
    Frames(2);
    int lastStandEvents = 0;
    SettingsPref::OnLastStandChanged.Add(this, [&](virel::LastStandType) { ++lastStandEvents; });
    // The baseline for the checks below: the count must stay at this value after Save(false), rise
    // by one after the first Save(true) and stay there after the second.
    const int writes = save->WriteCount();

    SettingsPref::SetLastStand(virel::LastStandType::FinalPawn);
    EXPECT_EQ(lastStandEvents, 1);
    EXPECT_EQ(save->saveData()->Settings.ModifiedCount, 1);
    SettingsPref::Save(false);
    Frames(2);
    EXPECT_EQ(save->WriteCount(), writes) << "Save(false) never writes the record";

    SettingsPref::Save(true);
    Frames(2);
    EXPECT_EQ(save->WriteCount(), writes + 1);
    SettingsPref::Save(true);
    Frames(2);
    EXPECT_EQ(save->WriteCount(), writes + 1) << "nothing changed since the last write";

    SettingsPref::SetUIScale(virel::UIScale::Small);
    EXPECT_EQ(SettingsPref::UIScale(), virel::UIScale::Large);
    EXPECT_EQ(save->saveData()->Settings.UIScale, virel::UIScale::Small);
    SettingsPref::OnLastStandChanged.RemoveAll(this);
}

TEST_F(Settings, VideoConfigRunsWithoutVerticalSyncAfterLoadAndStoresWhatThePanelApplies) {
    virel::VideoConfig::InitVideoConfig();
    SettingsPref::Load();
    SettingsPref::SetVSyncCount(1);
    SettingsPref::Load();
    // The preference holds 1 at this point, yet Load leaves the engine at 0; only
    // VideoConfig::SetVSync, further down, turns it on.
    EXPECT_EQ(engine::QualitySettings::vSyncCount(), 0) << "whatever VSyncCount holds";
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);

    engine::Resolutions::SetHeadlessModes({{1920, 1080, 60}, {1920, 1080, 144}, {1280, 720, 60}});
    // The {1, 1} entry shows that the list is replaced, not appended to. The two 1920x1080 modes
    // differ only in refresh rate and become one size, so three modes give two entries.
    std::vector<std::pair<int, int>> sizes = {{1, 1}};
    virel::VideoConfig::GetSupportedResolutions(sizes);
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{1920, 1080}, {1280, 720}}));

    // The second argument means windowed: true stores 1 under the fullscreen key and takes the
    // screen out of full screen.
    virel::VideoConfig::SetResolution({1280, 720}, true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Default_ResolutionXKey"), 1280);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Default_ResolutionYKey"), 720);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Default_FullscreenKey"), 1);
    EXPECT_FALSE(engine::Resolutions::FullScreen());
    virel::VideoConfig::SetVSync(true);
    EXPECT_EQ(engine::QualitySettings::vSyncCount(), 1);
    EXPECT_EQ(SettingsPref::VSyncCount(), 1);
    // The event carries the full-screen state, the opposite of the stored flag, so true must clear
    // Windowed.
    virel::FullScreenListener::OnFullScreenChanged.Invoke(true);
    EXPECT_FALSE(SettingsPref::Windowed());
    engine::Resolutions::ResetForTests();
}

} // namespace
