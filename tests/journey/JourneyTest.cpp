// The whole game played once as a person plays it: a new player from a fresh data folder, the game
// launched from its first scene, every step a touch on the rendered interface, frame by frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/Application.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/platform/Base64.h"
#include "engine/ui/ScrollRect.h"
#include "game/HelperClasses/MatchSeed.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Lobby/ChallengeListCanvas.h"
#include "game/UI/Lobby/ChallengeSlotUI.h"
#include "tests/journey/JourneyPlayer.h"

namespace vtest {
namespace {

using flowtest::State;

class Journey : public JourneyPlayer {
protected:
    void SetUp() override {
        JourneyPlayer::SetUp();
        virel::MatchSeed::SetFixed(5);
        sim.emplace();
        sim->AddTouchscreen();
    }
    void TearDown() override {
        virel::MatchSeed::SetFixed(std::nullopt);
        JourneyPlayer::TearDown();
    }
    static bool LobbyReady() {
        auto* lobby = CurrentScreen<virel::LobbyCanvas>();
        return lobby != nullptr && InState(State::Lobby) &&
               (Shown(lobby->StartButton()) || Shown(lobby->ContinueButton())) && !lobby->Notices()->IsOpen();
    }
    // From the splash through chapter zero into the lobby.
    void FirstStart() {
        Launch();
        ASSERT_TRUE(RunUntil([] { return ActiveSceneIs("Level_C0_Stage1"); })) << "a new player starts in chapter zero";
        ASSERT_TRUE(PlayUntil(LobbyReady, 60 * 60 * 20)) << Where();
        Note("lobby");
    }
};

TEST_F(Journey, ANewPlayerGoesFromTheSplashThroughAWholeRunToTheCreditsAndBackToTheLobby) {
    FirstStart();
    ASSERT_TRUE(LobbyReady());
    Press(CurrentScreen<virel::LobbyCanvas>()->StartButton(), "lobby");

    // The run's first match, played by the finger on the HUD.
    ASSERT_TRUE(PlayUntil([] { return InState(State::MatchResults); }, 60 * 60 * 10)) << Where();
    EXPECT_TRUE(choseTeam) << "the team was chosen on the loadout's pages";
    EXPECT_TRUE(Met("intro video") && Met("intro slides")) << Where();
    EXPECT_GT(throws, 0) << "the finger threw at the opponents";
    EXPECT_EQ(Runs()->CurrentChapterIndex(), 1);
    if (!Runs()->LatestMatchResults().DidPlayerWin) {
        // A lost match ends the run: its screens lead back to the lobby, where a new run starts.
        ASSERT_TRUE(PlayUntil(LobbyReady, 60 * 60 * 2)) << Where();
        EXPECT_TRUE(Met("summary") && Met("progression")) << Where();
        EXPECT_FALSE(Saves()->ActiveRunExists()) << "the lost run is over";
        Press(CurrentScreen<virel::LobbyCanvas>()->StartButton(), "lobby");
    }

    // The rest of the run: the matches won by knock-outs, every screen between them by touch, through
    // the final fight and the outro to the credits and back to the lobby.
    winByKnockOuts = true;
    ASSERT_TRUE(PlayUntil([] { return Saves()->GetPlayerFinishedGame() && LobbyReady(); }, 60 * 60 * 60)) << Where();
    for (const char* screen : {"summary", "level up", "progression", "recruit", "loadout map", "run outro", "credits"}) {
        EXPECT_TRUE(Met(screen)) << screen << " was never met: " << Where();
    }
    EXPECT_FALSE(Saves()->ActiveRunExists()) << "the finished run is closed";

    // A challenge from the lobby's list, played and won, back to the lobby.
    ASSERT_TRUE(PlayUntil(LobbyReady, 600)) << Where();
    virel::UIButton* challenges = CurrentScreen<virel::LobbyCanvas>()->ChallengesButton();
    ASSERT_TRUE(Shown(challenges) && challenges->interactable()) << "the finished game opens the challenges";
    Press(challenges, "lobby");
    virel::ChallengeListCanvas* list = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (list = CurrentScreen<virel::ChallengeListCanvas>()) != nullptr; }, 120)) << Where();
    Frames(30);
    virel::ChallengeSlotUI* slot = nullptr;
    for (const auto& set : list->ChallengeSetSlots()) {
        for (virel::ChallengeSlotUI* candidate : set) {
            if (slot == nullptr && Shown(candidate->Button()) && candidate->Button()->interactable()) {
                slot = candidate;
            }
        }
    }
    ASSERT_NE(slot, nullptr) << "the list offers a challenge";
    Press(slot->Button(), "challenge list");
    ASSERT_TRUE(PlayUntil([] { return Runs()->InChallengeFloor(); }, 60 * 60)) << Where();
    ASSERT_TRUE(PlayUntil(LobbyReady, 60 * 60 * 5)) << Where();
    EXPECT_TRUE(Met("challenge summary") && Met("challenge map")) << Where();

    // The settings: the music a step quieter, then back out to the lobby.
    const float music = virel::SettingsPref::MusicVolume();
    Press(CurrentScreen<virel::LobbyCanvas>()->SettingsButton(), "lobby");
    ASSERT_TRUE(RunUntil([] { return engine::GameObject::Find("FullSettings") != nullptr &&
                                     Live<virel::CanvasManager>()->CurrentScreenCanvas() != nullptr &&
                                     Live<virel::CanvasManager>()->CurrentScreenCanvas()->gameObject()->name() == "FullSettings"; },
                         120))
        << Where();
    Frames(30);
    engine::Transform* settings = Live<virel::CanvasManager>()->CurrentScreenCanvas()->transform();
    auto tapPath = [&](const std::string& path) {
        engine::Transform* found = settings->Find(path);
        ASSERT_TRUE(found != nullptr && found->gameObject()->activeInHierarchy()) << path << " is not shown: " << Where();
        Press(found->gameObject()->GetComponent<engine::ui::RectTransform>(), "settings");
        Frames(10);
    };
    tapPath("Frame/Main/AudioButton");
    tapPath("Frame/Audio/Music/Decrement");
    EXPECT_LT(virel::SettingsPref::MusicVolume(), music) << "the music is quieter";
    tapPath("Frame/Back");
    tapPath("Frame/Back");
    EXPECT_TRUE(RunUntil(LobbyReady, 300)) << "back out of the settings to the lobby: " << Where();
}

// The profile's cloud copy of the save holds the run the device has written.
class ReturningPlayer : public Journey {
protected:
    std::string CloudSave() const {
        const auto outcome = _platform->blobStore().Read("qv-player-1", "SaveSlot1_1");
        if (outcome.code != 0 || !outcome.blob || !outcome.blob->base64) {
            return {};
        }
        const auto bytes = engine::Base64::Decode(*outcome.blob->base64);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }
    // The program ends on this device and starts on another with an empty data folder of its own.
    void MoveToAnotherDevice() {
        Restart();
        const std::filesystem::path other = _folder.path() / "device-b";
        std::filesystem::create_directories(other);
        engine::Application::SetPersistentDataPath(other.string());
        engine::PlayerPrefs::Reload();
        journal.clear();
        choseTeam = false;
        sim.emplace();
        sim->AddTouchscreen();
    }
};

TEST_F(ReturningPlayer, ContinuesOnASecondDeviceTheRunTheFirstLeftAtItsNextLoadout) {
    FirstStart();
    ASSERT_TRUE(LobbyReady());
    winByKnockOuts = true;
    Press(CurrentScreen<virel::LobbyCanvas>()->StartButton(), "lobby");
    // Two matches won on the first device, the third's loadout left open.
    ASSERT_TRUE(PlayUntil([] { return Runs()->CurrentLevelIndex() >= 4 && CurrentScreen<virel::MatchIntroCanvas>() != nullptr; },
                          60 * 60 * 10))
        << Where();
    const std::string level = Runs()->CurrentMapSceneName;
    const int levelIndex = Runs()->CurrentLevelIndex();
    const std::vector<virel::CharacterTypes> roster = Saves()->Roster();
    ASSERT_TRUE(RunUntil([] { return !Saves()->IsWriteRequested(); }));
    ASSERT_TRUE(RunUntil([&] {
        const std::string cloud = CloudSave();
        return cloud.find("\"LevelIndex\":" + std::to_string(levelIndex)) != std::string::npos;
    })) << "the cloud copy follows the device's";

    MoveToAnotherDevice();
    Launch("qv-player-1", "en-US", "device-b");
    ASSERT_TRUE(PlayUntil(LobbyReady, 60 * 60)) << Where();
    EXPECT_FALSE(Met("intro video")) << "a returning player is not sent into the tutorial again";
    auto* lobby = CurrentScreen<virel::LobbyCanvas>();
    ASSERT_TRUE(Shown(lobby->ContinueButton())) << "the run from the other device can be continued";
    EXPECT_FALSE(Shown(lobby->StartButton()));
    Press(lobby->ContinueButton(), "lobby");
    ASSERT_TRUE(PlayUntil([] { return CurrentScreen<virel::MatchIntroCanvas>() != nullptr; }, 60 * 60)) << Where();
    EXPECT_EQ(Runs()->CurrentMapSceneName, level) << "the run goes on where the first device left it";
    EXPECT_EQ(Runs()->CurrentLevelIndex(), levelIndex);
    EXPECT_EQ(Saves()->Roster(), roster) << "with the allies recruited there";
    // And on through that match to the next loadout.
    ASSERT_TRUE(PlayUntil([&] { return Runs()->CurrentMapSceneName != level && CurrentScreen<virel::MatchIntroCanvas>() != nullptr; },
                          60 * 60 * 10))
        << Where();
    EXPECT_TRUE(Met("summary") && Met("progression")) << Where();
}

} // namespace
} // namespace vtest
