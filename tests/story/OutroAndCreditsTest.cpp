// The run's outro film and the credits, played frame by frame with the player's presses.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/UiPath.h"
#include "engine/video/VideoPlayer.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Story/CreditsCanvasHandler.h"
#include "game/UI/Story/RunCompleteOutroHandler.h"
#include "game/UI/Utils/AutoScrollText.h"
#include "game/UI/Utils/UIButton.h"
#include "tests/story/StoryFixture.h"

namespace vtest {
namespace {

using virel::CreditsCanvasHandler;
using virel::RunCompleteOutroHandler;

// Plays the outro film and the credits frame by frame, with simulated touches as the player's
// input, and follows them by the current clip, the posted sounds and the loaded scenes. The film
// goes from the intro to a waiting loop, where a press or, after a while, the built-in help starts
// a knock. The third knock leads to the last clip, after which the credits scene loads. The
// credits read ArrivedFromLobby to choose between an immediate button back to the lobby and a full
// scroll followed by the way on.
class Outro : public StoryScene {
protected:
    // Has to run before Index, CreditsLoaded or Until are of use, since it loads the scene and
    // sets `outro`.
    void Load() {
        LoadStory(virel::RunManager::kRunOutroScene);
        outro = engine::FindObjectOfType<RunCompleteOutroHandler>();
        ASSERT_NE(outro, nullptr);
    }
    int Index() const { return outro->currentVideoIndex(); }
    bool CreditsLoaded() const { return engine::SceneManager::IsSceneLoaded(RunCompleteOutroHandler::kCreditsScene); }
    void Press() {
        // The touch stays down until Release ends it. The frame run here lets the game see the
        // press before the test goes on.
        sim->BeginTouch(1, kAnywhere);
        Frames(1);
    }
    void Release() {
        sim->EndTouch(1, kAnywhere);
        Frames(1);
    }
    // Frames until the film shows the clip; false after `seconds`.
    bool Until(int index, float seconds) {
        // The outro can disappear with its scene while this waits. Testing for that first keeps
        // Index from reading a dead object and ends the wait early, and the second test turns such
        // an end into false.
        return RunUntil([&] { return !IsAlive(outro) || Index() == index; }, Seconds(seconds)) && IsAlive(outro);
    }

    static constexpr glm::vec2 kAnywhere{640.0f, 360.0f};
    RunCompleteOutroHandler* outro = nullptr;
};

TEST_F(Outro, ALazyPlayerIsHelpedAfterSevenSecondsAndTheWholeFilmPlaysOnItsOwn) {
    Load();
    EXPECT_EQ(Index(), RunCompleteOutroHandler::IntroVideoIndex);
    EXPECT_EQ(Posts("Play_Video_Started"), 1);
    ASSERT_TRUE(Until(RunCompleteOutroHandler::WaitingVideoIndex, 4.0f));
    const int waitingFrom = engine::Time::frameCount();
    ASSERT_TRUE(Until(RunCompleteOutroHandler::KnockVideoIndex, 8.0f));
    // Frames become seconds at 60 per second, so the accepted 7.0 to 7.2 s are 420 to 432 frames.
    const float waited = static_cast<float>(engine::Time::frameCount() - waitingFrom) / 60.0f;
    EXPECT_NEAR(waited, 7.1f, 0.1f) << "the help starts 7 s after the waiting loop (which starts 0.1 s into it)";
    // No press comes from the test, so the help has to carry the film through all three knocks.
    ASSERT_TRUE(RunUntil([&] { return CreditsLoaded(); }, Seconds(10.0f)));
    EXPECT_EQ(Posts("Play_Video_Knock"), 3);
    EXPECT_EQ(Posts("Play_Video_LastStarted"), 1);
    EXPECT_FALSE(CreditsCanvasHandler::ArrivedFromLobby);
    EXPECT_FALSE(AnyContains(_log.errors(), "Non prepared video")) << "every clip was prepared in advance";
}

TEST_F(Outro, PressesCountOnlyWhileTheFilmWaitsAndEachKnockLastsAtLeastItsTimeAndAsLongAsTheHold) {
    Load();
    Frames(Seconds(1.0f));
    Press();
    Release();
    ASSERT_TRUE(Until(RunCompleteOutroHandler::WaitingVideoIndex, 4.0f));
    // 3 s stay well below the 7 s after which the help would knock, so a knock seen here could
    // come from nothing but the early tap.
    Frames(Seconds(3.0f));
    EXPECT_EQ(Index(), RunCompleteOutroHandler::WaitingVideoIndex) << "the tap during the intro is lost";
    EXPECT_EQ(Posts("Play_Video_Knock"), 0);

    // Held through a whole knock clip: the knock loops until the press ends.
    Press();
    Frames(2);
    EXPECT_EQ(Index(), RunCompleteOutroHandler::KnockVideoIndex);
    // The press is still down after 2 s, so the clip must not have given way to the waiting loop.
    Frames(Seconds(2.0f));
    EXPECT_EQ(Index(), RunCompleteOutroHandler::KnockVideoIndex);
    Release();
    Frames(2);
    EXPECT_EQ(Index(), RunCompleteOutroHandler::WaitingVideoIndex);

    // No help after the first knock: the film waits as long as it takes.
    Frames(Seconds(9.0f));
    EXPECT_EQ(Index(), RunCompleteOutroHandler::WaitingVideoIndex);
    // The knock that looped during the long hold posted its sound once, not once per loop.
    EXPECT_EQ(Posts("Play_Video_Knock"), 1);

    // A quick tap still knocks for the least knocking time.
    Press();
    Release();
    EXPECT_EQ(Index(), RunCompleteOutroHandler::KnockVideoIndex);
    // The knock is still on 0.4 s after the tap and must be over within another 0.5 s, which
    // brackets the least knocking time.
    Frames(Seconds(0.4f));
    EXPECT_EQ(Index(), RunCompleteOutroHandler::KnockVideoIndex);
    ASSERT_TRUE(Until(RunCompleteOutroHandler::WaitingVideoIndex, 0.5f));

    // A press still held when the wait begins ends it at once; the third knock leads to the last clip.
    Press();
    Frames(Seconds(0.2f));
    EXPECT_EQ(Index(), RunCompleteOutroHandler::KnockVideoIndex);
    Release();
    ASSERT_TRUE(Until(RunCompleteOutroHandler::EndVideoIndex, 1.0f));
    // One long hold, one quick tap and this last press make 3.
    EXPECT_EQ(Posts("Play_Video_Knock"), 3);
    EXPECT_EQ(Posts("Play_Video_LastStarted"), 1);
    ASSERT_TRUE(RunUntil([&] { return CreditsLoaded(); }, Seconds(4.0f)));
}

TEST_F(Outro, PausingDuringAClipPostsThePauseSoundAndBetweenClipsNothing) {
    Load();
    Frames(Seconds(1.0f));
    // One second in, the intro is playing, so pausing and resuming each post one sound.
    eng().SetApplicationPause(true);
    eng().SetApplicationPause(false);
    EXPECT_EQ(Posts("Pause_Video"), 1);
    EXPECT_EQ(Posts("Resume_Video"), 1);
    // After the last clip has played out, before the credits take over.
    ASSERT_TRUE(Until(RunCompleteOutroHandler::EndVideoIndex, 20.0f));
    auto players = engine::FindObjectsOfType<engine::VideoPlayer>();
    // Both players have to be idle, because the test does not know which of them shows the last
    // clip.
    ASSERT_TRUE(RunUntil([&] { return !players[0]->isPlaying() && !players[1]->isPlaying(); }, Seconds(4.0f)));
    eng().SetApplicationPause(true);
    eng().SetApplicationPause(false);
    // Still 1 from the pause during the intro: the second pause added nothing.
    EXPECT_EQ(Posts("Pause_Video"), 1);
}

TEST_F(Outro, TheSubtitlesOfTheIntroShowOnGameTimeAndTheLastPairHidesThem) {
    Load();
    EXPECT_FALSE(outro->subtitleShown());
    Frames(Seconds(0.3f));
    EXPECT_TRUE(outro->subtitleShown());
    EXPECT_EQ(engine::FindObjectOfType<virel::VirelText>(true)->text(),
              "The last match is won. Someone is waiting behind that door.");
    // This is 0.3 + 2.4 = 2.7 s after loading, by which time the last pair has hidden the text.
    Frames(Seconds(2.4f));
    EXPECT_FALSE(outro->subtitleShown());
}

// Supplies the game state that the credits hand over to, so a test can read where the end button
// led.
class Credits : public StoryScene {
protected:
    void SetUp() override {
        StoryScene::SetUp();
        engine::GameObject* services = engine::GameObject::Create("GameState");
        // Without this the object would be destroyed when a scene is loaded in Single mode, and
        // `state` would dangle.
        engine::DontDestroyOnLoad(services);
        state = services->AddComponent<virel::GameStateManager>();
    }
    void TearDown() override {
        // The flag is static and outlives the test, so it is reset to keep the next one from
        // starting as if it came from the lobby.
        CreditsCanvasHandler::ArrivedFromLobby = false;
        StoryScene::TearDown();
    }
    // The credits' own button (the interface scene has buttons of its own).
    virel::UIButton* EndButton() const {
        engine::Transform* button = engine::UiPath::Resolve(CreditsRoot()->transform(), "EndButton");
        // Gives null when the credits have no child at that path.
        return button != nullptr ? button->gameObject()->GetComponent<virel::UIButton>() : nullptr;
    }
    // Asks for the whole hierarchy, so a button under a hidden parent does not count as shown.
    bool EndShown() const { return EndButton()->gameObject()->activeInHierarchy(); }
    static engine::GameObject* CreditsRoot() {
        // The root is reached through the scrolling text, so the credits scene has to be loaded
        // before this is called.
        return engine::FindObjectOfType<virel::AutoScrollText>()->transform()->parent()->gameObject();
    }

    virel::GameStateManager* state = nullptr;
};

TEST_F(Credits, FromTheLobbyTheEndButtonIsThereAtOnceAndLeadsBackToTheLobby) {
    // Set before the scene loads, so that it is in place when the credits start.
    CreditsCanvasHandler::ArrivedFromLobby = true;
    LoadStory(RunCompleteOutroHandler::kCreditsScene);
    Frames(1);
    ASSERT_TRUE(EndShown());
    EXPECT_EQ(virel::VirelInput::MenusVisible(), 1);
    EXPECT_EQ(Posts("Play_Music_Lobby"), 1);
    // Fetched before the tap, because the credits are hidden afterwards and a search for their
    // text need not find it any more.
    engine::GameObject* root = CreditsRoot();
    Tap(CentreOf(EndButton()));
    EXPECT_EQ(state->CurrentApplicationState(), virel::GameStateManager::ApplicationState::Lobby);
    EXPECT_FALSE(root->activeInHierarchy());
    // The count went up to 1 with the credits and must come back to 0, or the game would still
    // believe a menu is open.
    EXPECT_EQ(virel::VirelInput::MenusVisible(), 0);
}

// The whole ending under the interface scene: the outro blinks out into the credits, which blink in,
// scroll through and only then offer the way on to the character progression.
TEST_F(Credits, AfterTheOutroTheyBlinkInScrollToTheEndAndOnlyThenShowTheButton) {
    // Loaded first and in Single mode, so the interface scene with its transitions is there before
    // the outro needs them.
    engine::SceneManager::LoadScene(virel::CanvasManager::kSceneName, engine::LoadSceneMode::Single);
    Frames(2);
    ASSERT_TRUE(kestrel::Service<virel::TransitionManager>::IsValid());
    LoadStory(virel::RunManager::kRunOutroScene);
    // Nobody presses here either, so the limit has to cover the whole film including the 7 s
    // before the help.
    ASSERT_TRUE(RunUntil([] { return engine::SceneManager::IsSceneLoaded(RunCompleteOutroHandler::kCreditsScene); },
                         Seconds(25.0f)));
    Frames(1);
    auto* transitions = kestrel::Service<virel::TransitionManager>::Instance();
    EXPECT_FALSE(transitions->IsHoldingScreen()) << "the credits dropped the held blink";
    EXPECT_FALSE(EndShown());
    auto* scroll = engine::FindObjectOfType<virel::AutoScrollText>();
    ASSERT_NE(scroll, nullptr);
    engine::GameObject* root = CreditsRoot();
    // The scroll is timed from here. The button must stay hidden for more than 20 s and appear
    // within 30 s.
    const int creditsFrom = engine::Time::frameCount();
    ASSERT_TRUE(RunUntil([&] { return EndShown(); }, Seconds(30.0f)));
    EXPECT_GT(engine::Time::frameCount() - creditsFrom, Seconds(20.0f)) << "the end button waited for the scroll";
    Tap(CentreOf(EndButton()));
    EXPECT_FALSE(root->activeInHierarchy());
    // ArrivedFromLobby was not set in this test, so the same button must not lead to the lobby.
    EXPECT_NE(state->CurrentApplicationState(), virel::GameStateManager::ApplicationState::Lobby)
        << "after the outro the way on is the character progression, not the lobby";
}

} // namespace
} // namespace vtest
