// A returning player on a second device: the first device plays the tutorial and starts a run, the
// second, with a data folder of its own and the same profile, finds that run in the cloud and takes
// it up from the lobby by touch.
#include <filesystem>
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/InputSimulator.h"
#include "engine/io/Application.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/platform/Base64.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/UI/Lobby/LobbyCanvas.h"
#include "game/UI/Lobby/NotificationPopupHandler.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Utils/UIButton.h"
#include "tests/flow/StartupFixture.h"

namespace flowtest {
namespace {

using virel::LobbyCanvas;

class SecondDevice : public StartupTest {
protected:
    void TearDown() override {
        sim.reset();
        StartupTest::TearDown();
    }
    static LobbyCanvas* Screen() {
        if (!kestrel::Service<virel::CanvasManager>::IsValid()) {
            return nullptr;
        }
        return dynamic_cast<LobbyCanvas*>(kestrel::Service<virel::CanvasManager>::Instance()->CurrentScreenCanvas());
    }
    bool ReachLobbyScreen() {
        return RunUntil([] {
            LobbyCanvas* lobby = Screen();
            return lobby != nullptr && InState(State::Lobby) &&
                   (lobby->StartButton()->gameObject()->activeSelf() || lobby->ContinueButton()->gameObject()->activeSelf());
        });
    }
    void Tap(engine::Component* element) {
        const auto corners = element->gameObject()->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        const glm::vec2 at = glm::vec2(corners[0] + corners[2]) * 0.5f;
        sim->BeginTouch(1, at);
        Frames(1);
        sim->EndTouch(1, at);
        Frames(1);
    }
    // The program ends on this device and starts on another: its own, empty data folder.
    void MoveToAnotherDevice() {
        sim.reset();
        Restart();
        const std::filesystem::path other = _folder.path() / "device-b";
        std::filesystem::create_directories(other);
        engine::Application::SetPersistentDataPath(other.string());
        engine::PlayerPrefs::Reload();
    }

    // The run count in the profile's cloud copy of the save, -1 while there is none.
    int CloudRunCount() const {
        const auto outcome = _platform->blobStore().Read("qv-player-1", "SaveSlot1_1");
        if (outcome.code != 0 || !outcome.blob || !outcome.blob->base64) {
            return -1;
        }
        const auto bytes = engine::Base64::Decode(*outcome.blob->base64);
        const std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
        const std::string key = "\"RunCount\":";
        const std::size_t at = text.find(key);
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size());
    }

    std::optional<engine::InputSimulator> sim;
};

TEST_F(SecondDevice, FindsTheRunStartedOnTheFirstAndContinuesItOnTheSameLevel) {
    Launch();
    ASSERT_TRUE(RunUntil([] { return ActiveSceneIs("Level_C0_Stage1"); }));
    // The tutorial's own upload answers first: an upload asked for while another is in flight waits for
    // the next sync.
    ASSERT_TRUE(RunUntil([&] { return CloudRunCount() == Saves()->GetTotalRunCount(); }));
    Frames(10);
    Runs()->SetEndOfChapter0();
    Saves()->TrySetKeyword(virel::NotificationPopupHandler::FirstTimeSeenLobby, false);
    Saves()->TrySetKeyword(virel::NotificationPopupHandler::DifficultyPopUpSeen, false);
    Saves()->StartNewRun();
    Saves()->RunShuffleData().LevelIndex = 2;  // past the story pieces, on the run's first match
    Saves()->SaveLevelData(Saves()->RunShuffleData());
    ASSERT_TRUE(RunUntil([] { return !Saves()->IsWriteRequested(); }));
    const int runCount = Saves()->GetTotalRunCount();
    ASSERT_TRUE(RunUntil([&] { return CloudRunCount() == runCount; })) << "the cloud copy follows the device's";
    const std::string level = Runs()->Shuffler().GetCurrentLevelName();

    MoveToAnotherDevice();
    Launch("qv-player-1", "en-US", "device-b");
    ASSERT_TRUE(ReachLobbyScreen()) << ::testing::PrintToString(scenesLoaded);
    EXPECT_FALSE(ActiveSceneIs("Level_C0_Stage1")) << "a returning player is not sent into the tutorial again";
    EXPECT_TRUE(Saves()->IsTutorialCompleted());
    EXPECT_EQ(Saves()->GetTotalRunCount(), runCount);
    LobbyCanvas* lobby = Screen();
    ASSERT_TRUE(lobby->ContinueButton()->gameObject()->activeSelf()) << "the run from the other device can be continued";
    EXPECT_FALSE(lobby->StartButton()->gameObject()->activeSelf());

    sim.emplace();
    sim->AddTouchscreen();
    Frames(10);
    ASSERT_FALSE(Screen()->Notices()->IsOpen());
    Tap(lobby->ContinueButton());
    ASSERT_TRUE(RunUntil([&] {
        return ActiveSceneIs(level) && kestrel::Service<virel::MatchManager>::IsValid() &&
               kestrel::Service<virel::MatchManager>::Instance()->IsSetupFullyCompleted;
    })) << ::testing::PrintToString(scenesLoaded);
    EXPECT_EQ(Runs()->CurrentChapterIndex(), 1);
    EXPECT_EQ(Runs()->CurrentLevelIndex(), 2) << "the run goes on where the first device left it";
}

} // namespace
} // namespace flowtest
