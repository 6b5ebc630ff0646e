// The game from its first scene: the splash, the sign-in and the save record,
// then the lobby or the tutorial run, on a fresh data folder, an existing run,
// an unreadable record and an account that changed since the last launch.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "game/MetaGame/ChallengeDefinitions.h"
#include "game/MetaGame/CloudAccountChangeListener.h"
#include "game/MetaGame/QuorviaLogin.h"
#include "kestrel/cloud/CloudConstant.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/ISaveSlotSystem.h"
#include "tests/flow/StartupFixture.h"

namespace flowtest {
namespace {

namespace fs = std::filesystem;

// Starts the whole game from its first scene and waits, frame by frame, until it reaches the
// tutorial match or the lobby. A test calls Launch, waits on a condition with a frame limit, then
// checks the services, the preferences and the list of loaded scenes. Tests about a second launch
// let pending writes finish, call Restart and launch again over the same folder, so that only
// stored data links the two launches. Others prepare the preferences, leave the player signed out
// or stop game time to steer the start-up flow.
class Startup : public StartupTest {
protected:
    // Until the tutorial's first map and the match over it have loaded.
    bool ReachTutorialMatch() {
        return RunUntil([] { return ActiveSceneIs("Level_C0_Stage1") && engine::SceneManager::IsSceneLoaded("MatchScene"); });
    }
    bool ReachLobby() {
        // The scene alone is not enough: a new player also passes through the lobby scene on the
        // way to the tutorial, without the application entering the Lobby state.
        return RunUntil([] { return ActiveSceneIs(virel::GameStateManager::kLobbyScene) && InState(State::Lobby); });
    }
    // Until every write asked for has reached the slot.
    bool SettleWrites() {
        // The write count keeps this from succeeding too early, when no write has been asked for
        // yet and nothing is pending either.
        return RunUntil([] { return Saves() != nullptr && !Saves()->IsWriteRequested() && Saves()->WriteCount() > 0; });
    }
    std::vector<fs::path> FilesEndingWith(const std::string& suffix) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(_folder.path())) {
            const std::string name = entry.path().filename().string();
            // The length check must come first: for a name shorter than the suffix the subtraction
            // below would wrap around. With a 12-character name and a 4-character suffix the
            // comparison starts at position 8.
            if (entry.is_regular_file() && name.size() >= suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                found.push_back(entry.path());
            }
        }
        return found;
    }
};

TEST_F(Startup, FreshDataFolderGoesThroughTheSplashStraightIntoTheTutorialRun) {
    Launch();
    ASSERT_TRUE(ReachTutorialMatch()) << "scenes loaded: " << ::testing::PrintToString(scenesLoaded);

    // The checks below index the list directly, so a shorter one has to end the test here.
    ASSERT_GE(scenesLoaded.size(), 4u);
    EXPECT_EQ(scenesLoaded[0], "Startup");
    EXPECT_EQ(scenesLoaded[1], "QuorviaLogin");
    EXPECT_EQ(scenesLoaded[2], "Lobby") << "the lobby's flow sends a new player on into the tutorial";
    EXPECT_FALSE(InState(State::Lobby)) << "no lobby screen for a new player";
    ASSERT_TRUE(Saves()->IsReady());
    EXPECT_TRUE(Saves()->ActiveRunExists());
    EXPECT_EQ(Runs()->CurrentChapterIndex(), 0);
    EXPECT_EQ(Runs()->CurrentMapSceneName, "Level_C0_Stage1");
    EXPECT_EQ(virel::SettingsPref::CachedProfileId(), "qv-player-1")
        << "the profile's language arrives with the signed-in account id";
    // The platform's preferred language is en-US; what is stored is the bare code en.
    EXPECT_EQ(engine::PlayerPrefs::GetString("qv-player-1_QuorviaProfileLanguageKey"), "en");

    const auto challenges = virel::ChallengeDefinitions::Load();
    const auto& unlocked = Saves()->UnlockedVirelAbilities();
    for (const virel::ChallengeSet& set : challenges->ChallengeSets) {
        for (const auto& challenge : set.ChallengeList) {
            // Challenges whose ability is None grant nothing to look up and are passed over.
            if (challenge->Ability != virel::AbilityTypes::None) {
                EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), challenge->Ability), unlocked.end())
                    << "the ability of " << challenge->UnlockKey << " is unlocked from the start";
            }
        }
    }
    EXPECT_TRUE(_log.errors().empty()) << ::testing::PrintToString(_log.errors());
}

TEST_F(Startup, ExistingRunBringsTheNextLaunchToTheLobby) {
    Launch();
    ASSERT_TRUE(ReachTutorialMatch());
    // Restart destroys the engine, so the new run has to be in its slot by now or the second
    // launch would find none and enter the tutorial again.
    ASSERT_TRUE(SettleWrites());

    Restart();
    Launch();
    ASSERT_TRUE(ReachLobby()) << "scenes loaded: " << ::testing::PrintToString(scenesLoaded);
    EXPECT_TRUE(Saves()->ActiveRunExists());
    EXPECT_FALSE(Saves()->IsTutorialCompleted());
    // Restart cleared the scene list, so these counts cover the second launch alone.
    EXPECT_EQ(TimesLoaded("Level_C0_Stage1"), 0) << "the run waits for the player in the lobby";
    EXPECT_EQ(TimesLoaded("Lobby"), 1);
    EXPECT_TRUE(RunUntil([] { return engine::SceneManager::IsSceneLoaded("CanvasManager"); }, 10))
        << "the lobby brings the interface";
    EXPECT_EQ(virel::SettingsPref::CachedProfileId(), "qv-player-1")
        << "the splash's settings load takes the account of the earlier launch";
}

TEST_F(Startup, UnreadableRecordIsKeptAsideAndTheSplashGoesOnWithAFreshOne) {
    Launch();
    ASSERT_TRUE(ReachTutorialMatch());
    ASSERT_TRUE(SettleWrites());
    kestrel::ISaveSlotSystem* slots = kestrel::CloudService::Registered()->GetSaveSlots();
    // JSON cut off in the middle of a value, so it cannot be parsed.
    const std::string garbage = "{\"Version\": 9, \"Roster\": [tr";
    bool synced = false;
    // Writes straight to the first slot, past the save manager, replacing the good record that
    // SettleWrites waited for.
    ASSERT_TRUE(slots->Save(slots->SaveSlots().front().get(), kestrel::Bytes(garbage.begin(), garbage.end()), 0,
                            [&](kestrel::ResultCode, const std::vector<std::string>&) { synced = true; }));
    // The callback sets a local variable and the bytes must be stored before the restart, so the
    // test waits for the answer here.
    ASSERT_TRUE(RunUntil([&] { return synced; }));

    Restart();
    // Cleared so that the errors checked at the end can only come from the second launch.
    _log.Clear();
    Launch();
    // The replaced record held a run, which would have led to the lobby; arriving in the tutorial
    // shows that a fresh record took its place.
    ASSERT_TRUE(ReachTutorialMatch()) << "scenes loaded: " << ::testing::PrintToString(scenesLoaded);
    EXPECT_FALSE(Saves()->IsTutorialCompleted());
    EXPECT_FALSE(FilesEndingWith(virel::SaveGameManager::CORRUPT_BACKUP_SUFFIX).empty())
        << "the unreadable bytes are kept beside the slot";
    EXPECT_FALSE(_log.errors().empty()) << "the unreadable record is reported";
}

TEST_F(Startup, AccountChangedSinceTheLastLaunchSwitchesOnceAndLeadsTheWay) {
    // An earlier launch on this device was signed in to another profile.
    engine::PlayerPrefs::SetString(kestrel::CloudConstant::CURRENT_ACCOUNT_KEY, "qv-player-0");
    engine::PlayerPrefs::SetFloat("qv-player-0_MainVolumeKey", 0.25f);
    engine::PlayerPrefs::Save();
    Launch("qv-player-1");
    // The listener has to be caught early, before the switch begins, or its completion event could
    // be missed; hence the limit of 10 frames.
    ASSERT_TRUE(RunUntil([] { return kestrel::Service<virel::CloudAccountChangeListener>::IsValid(); }, 10));
    auto* listener = kestrel::Service<virel::CloudAccountChangeListener>::Instance();
    int done = 0;
    listener->OnAccountChangedDone.Add(this, [&done] { ++done; }, engine::ListenerLifetime::Persistent);
    // No profile id is cached yet, which confirms that the settings have not been loaded and the
    // subscription is in time.
    ASSERT_EQ(virel::SettingsPref::CachedProfileId(), std::nullopt);

    ASSERT_TRUE(ReachTutorialMatch()) << "scenes loaded: " << ::testing::PrintToString(scenesLoaded);
    ASSERT_TRUE(RunUntil([&done] { return done > 0; }));
    // Extra frames give a second switch or a repeated event the chance to show up before the
    // counts are compared with one.
    Frames(30);
    EXPECT_EQ(listener->SwitchesStarted(), 1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(listener->IsSwitching());
    EXPECT_FALSE(virel::SettingsPref::QuorviaAccountChanged());
    EXPECT_EQ(TimesLoaded("Level_C0_Stage1"), 1) << "the switch alone chose the new account's next step";
    // An ordinary first launch loads the lobby scene on its way to the tutorial; here the switch
    // goes there directly.
    EXPECT_EQ(TimesLoaded("Lobby"), 0) << "the splash left the way on to the switch";
    EXPECT_EQ(virel::SettingsPref::CachedProfileId(), "qv-player-1");
    EXPECT_FLOAT_EQ(virel::SettingsPref::MainVolume(), 1.0f) << "the other profile's volume stays its own";
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("qv-player-0_MainVolumeKey"), 0.25f);
    // The callback refers to the local counter, so it must not outlive this test.
    listener->OnAccountChangedDone.RemoveAll(this);
}

TEST_F(Startup, NoProfileEverSignedInGoesOnOfflineAfterTheBoundedWait) {
    Launch("");
    ASSERT_TRUE(RunUntil([] { return engine::SceneManager::IsSceneLoaded("QuorviaLogin"); }, 10));
    virel::QuorviaLogin* splash = nullptr;
    for (engine::GameObject* root : engine::SceneManager::GetSceneByName("QuorviaLogin")->GetRootGameObjects()) {
        if (splash == nullptr) {
            splash = root->GetComponent<virel::QuorviaLogin>();
        }
    }
    ASSERT_NE(splash, nullptr);
    // Set while the splash is still at its start, so that the wait for a profile runs out after
    // 0.3 seconds.
    splash->SetSignInWaitSeconds(0.3f);
    ASSERT_TRUE(ReachTutorialMatch()) << "scenes loaded: " << ::testing::PrintToString(scenesLoaded);
    // Giving up on the sign-in is logged as an error, unlike in the launch with a profile, where
    // the log must stay empty.
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "no signed-in profile in time"));
    EXPECT_TRUE(Saves()->IsReady()) << "the record on this device carries the offline player";
}

TEST_F(Startup, SplashHoldsAtItsFirstWaitWhileGameTimeStands) {
    Launch();
    ASSERT_TRUE(RunUntil([] { return engine::SceneManager::IsSceneLoaded("QuorviaLogin"); }, 10));
    // A scale of zero stops game time while frames keep running.
    engine::Time::SetTimeScale(0.0f);
    // The condition is never true, so this runs exactly 300 frames. With a sleep of half a
    // millisecond each, at least 150 ms of real time pass, ample for a platform that answers after
    // 1 ms.
    RunUntil([] { return false; }, 300);
    engine::GameObject* logo = engine::GameObject::Find("Splash/Logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_FLOAT_EQ(logo->GetComponent<engine::ui::Graphic>()->color().a, 1.0f) << "the logo has not begun to fade";
    EXPECT_FALSE(Saves()->IsReady()) << "no sign-in starts while the splash waits";
    EXPECT_EQ(Saves()->WriteCount(), 0);
    // With time moving again the same launch must finish, which shows that the splash was held and
    // not broken.
    engine::Time::SetTimeScale(1.0f);
    EXPECT_TRUE(ReachTutorialMatch());
}

} // namespace
} // namespace flowtest

namespace flowtest {
namespace {

TEST_F(Startup, SettingsWrittenBeforeARestartAreReadBackAfterIt) {
    Launch();
    ASSERT_TRUE(RunUntil([] { return ActiveSceneIs("Level_C0_Stage1"); }));
    virel::SettingsPref::SetMusicVolume(0.3f);
    virel::SettingsPref::SetCancelThrowButtonLocation(virel::ThrowButtonLocation::Right);
    virel::SettingsPref::SetAccuracy(virel::AccuracyType::Easy);
    virel::SettingsPref::SetColorBlindPreset(virel::ColorPreset::Preset2);
    // Taken after the setters and just before Save, so a higher count means a write made since
    // this point.
    const int writes = Saves()->WriteCount();
    virel::SettingsPref::Save(true);
    ASSERT_TRUE(RunUntil([&] { return Saves()->WriteCount() > writes && !Saves()->IsWriteRequested(); }));

    Restart();
    // Restart dropped the cached profile id along with the other static state, so the 0.3 stored
    // under the player's key is not found yet.
    EXPECT_FLOAT_EQ(virel::SettingsPref::MusicVolume(), 1.0f) << "before the splash loads the settings";
    Launch();
    // The tutorial run begun in the first launch exists by now, so this launch ends in the lobby.
    ASSERT_TRUE(RunUntil([] { return ActiveSceneIs(virel::GameStateManager::kLobbyScene) && InState(State::Lobby); }));
    EXPECT_FLOAT_EQ(virel::SettingsPref::MusicVolume(), 0.3f);
    EXPECT_EQ(virel::SettingsPref::CancelThrowButtonLocation(), virel::ThrowButtonLocation::Right);
    EXPECT_EQ(virel::SettingsPref::Accuracy(), virel::AccuracyType::Easy);
    EXPECT_EQ(virel::SettingsPref::ColorBlindPreset(), virel::ColorPreset::Preset2);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("qv-player-1_MusicVolumeKey", -1.0f), 0.3f);
}

} // namespace
} // namespace flowtest
