// The slide show and the story video, played frame by frame as the run loads them.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RuntimeTextures.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Screen.h"
#include "engine/video/VideoPlayer.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Story/SlideShowHandler.h"
#include "game/UI/Story/VideoPlayerHandler.h"
#include "game/UI/Utils/UIHoldToSkip.h"
#include "tests/story/StoryFixture.h"

namespace vtest {
namespace {

using virel::SlideShowHandler;
using virel::VideoPlayerHandler;

class SlideShow : public StoryScene {
protected:
    void Load() {
        LoadStory("IntroVideo_Slides");
        slides = engine::FindObjectOfType<SlideShowHandler>();
        ASSERT_NE(slides, nullptr);
        picture = engine::FindObjectOfType<engine::ui::Button>()->gameObject()->GetComponent<engine::ui::Image>();
        ASSERT_NE(picture, nullptr);
    }
    std::string Shown() const { return picture->sprite() ? picture->sprite()->name : std::string(); }
    std::string Caption() const { return engine::FindObjectOfType<virel::VirelText>()->text(); }

    SlideShowHandler* slides = nullptr;
    engine::ui::Image* picture = nullptr;
};

TEST_F(SlideShow, UntouchedItShowsEachSlideForItsTimeThenContinuesTheRunAfterNineSeconds) {
    Load();
    EXPECT_EQ(slides->currentIndex, 0);
    EXPECT_EQ(Shown(), "Slides/1_Village");
    EXPECT_EQ(Caption(), "Every village had a board, and every board had a ball.") << "captions show as written";
    EXPECT_EQ(Posts("Play_Slideshow_Music"), 1) << "the first slide's sound";
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);

    Frames(Seconds(3.0f) - 3);
    EXPECT_EQ(slides->currentIndex, 0);
    Frames(3);
    EXPECT_EQ(slides->currentIndex, 1);
    EXPECT_EQ(Shown(), "Slides/2_TheBall");
    Frames(Seconds(3.0f));
    EXPECT_EQ(slides->currentIndex, 2);
    EXPECT_FALSE(RunContinued());
    Frames(Seconds(3.0f));
    EXPECT_TRUE(RunContinued());
    EXPECT_EQ(Analytics("slideshowWaited"), 3);
    EXPECT_EQ(Analytics("slideshowSkipped"), 0);
    EXPECT_EQ(engine::Screen::sleepTimeout(), kSleepBefore);
}

TEST_F(SlideShow, ATapShowsTheNextSlideAtOnceRestartsItsTimerAndTheLastTapContinuesTheRun) {
    Load();
    const glm::vec2 centre = CentreOf(picture);
    Frames(Seconds(2.0f));
    Tap(centre);
    EXPECT_EQ(slides->currentIndex, 1);
    EXPECT_EQ(Analytics("slideshowSkipped"), 1);
    Frames(Seconds(2.9f));
    EXPECT_EQ(slides->currentIndex, 1) << "the new slide has its own full time";
    Frames(Seconds(0.2f));
    EXPECT_EQ(slides->currentIndex, 2);
    EXPECT_EQ(Analytics("slideshowWaited"), 1);
    Tap(centre);
    EXPECT_TRUE(RunContinued());
    EXPECT_EQ(engine::Screen::sleepTimeout(), kSleepBefore);
    // The next level is loading; more taps and timers change nothing.
    Tap(centre);
    Frames(Seconds(3.5f));
    EXPECT_EQ(Analytics("slideshowSkipped"), 2);
    EXPECT_EQ(Analytics("slideshowWaited"), 1);
}

class StoryVideo : public StoryScene {
protected:
    void Load(const std::function<void(engine::Json&)>& change = nullptr) {
        LoadStory("IntroVideo", change);
        handler = engine::FindObjectOfType<VideoPlayerHandler>();
        ASSERT_NE(handler, nullptr);
        player = engine::FindObjectOfType<engine::VideoPlayer>();
        ASSERT_NE(player, nullptr);
        subtitle = engine::FindObjectOfType<virel::VirelText>(true);
    }
    // Frames until the clip's time reaches `seconds`.
    void PlayTo(double seconds) {
        ASSERT_TRUE(RunUntil([&] { return player->time() >= seconds; }, 60 * 10)) << seconds;
    }
    std::string Subtitle() const { return handler->subtitleShown() ? subtitle->text() : std::string("<hidden>"); }

    VideoPlayerHandler* handler = nullptr;
    engine::VideoPlayer* player = nullptr;
    virel::VirelText* subtitle = nullptr;
};

TEST_F(StoryVideo, SubtitlesFollowTheVideoTimeAnEmptyOneHidesTheBarAndTheLastStays) {
    Load();
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(Posts("Play_Video_Started"), 1);
    EXPECT_EQ(Subtitle(), "<hidden>");
    // The scene's list: 0.3 s, 2.4 s, nothing at 3.8 s, 4.2 s.
    const struct {
        double time;
        const char* expected;
    } timeline[] = {
        {0.25, "<hidden>"},
        {0.35, "They say the first ball was thrown before anyone learned to catch."},
        {2.3, "They say the first ball was thrown before anyone learned to catch."},
        {2.45, "Since then, every pass has been a promise."},
        {3.85, "<hidden>"},
        {4.25, "Now it is your turn to keep one."},
        {5.95, "Now it is your turn to keep one."},
    };
    for (const auto& step : timeline) {
        PlayTo(step.time);
        EXPECT_EQ(Subtitle(), step.expected) << "at " << player->time();
    }
    // The clip's pictures are what the screen's raw image draws.
    EXPECT_NE(engine::RuntimeTextures::Find(player->textureName()), nullptr);
    auto* screen = player->gameObject()->GetComponent<engine::ui::RawImage>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->texture(), player->textureName());
}

TEST_F(StoryVideo, TheOffsetIsAddedToTheVideoTime) {
    Load([](engine::Json& objects) { HandlerFields(objects, "VideoPlayerHandler")["_subtitlesTimeOffset"] = 2.0; });
    PlayTo(0.45);
    EXPECT_EQ(Subtitle(), "Since then, every pass has been a promise.") << "0.45 + 2 is past 2.4";
    PlayTo(1.85);
    EXPECT_EQ(Subtitle(), "<hidden>");
}

TEST_F(StoryVideo, TheEndOfTheClipContinuesTheRunAndGivesTheDeviceItsSleepBack) {
    Load();
    PlayTo(5.9);
    EXPECT_FALSE(RunContinued());
    ASSERT_TRUE(RunUntil([&] { return RunContinued(); }, 30));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(engine::Screen::sleepTimeout(), kSleepBefore);
}

TEST_F(StoryVideo, HoldingTheSkipGaugeFullContinuesTheRunWhateverTheVideoTimeAndAShortHoldDoesNot) {
    Load();
    auto* skip = engine::FindObjectOfType<virel::UIHoldToSkip>();
    ASSERT_NE(skip, nullptr);
    const glm::vec2 anywhere(400.0f, 300.0f);
    sim->BeginTouch(1, anywhere);
    Frames(Seconds(1.0f));
    sim->EndTouch(1, anywhere);
    Frames(2);
    EXPECT_FALSE(RunContinued()) << "let go before the gauge was full";
    EXPECT_EQ(skip->heldDuration(), 0.0f);

    sim->BeginTouch(1, anywhere);
    int frames = 0;
    while (!skip->IsFullyHeld() && frames < Seconds(3.0f)) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(skip->IsFullyHeld());
    EXPECT_LT(player->time(), 4.0);
    Frames(1);
    EXPECT_TRUE(RunContinued());
    sim->EndTouch(1, anywhere);
    EXPECT_EQ(engine::Screen::sleepTimeout(), kSleepBefore);
}

TEST_F(StoryVideo, PausingTheApplicationWhileItPlaysPostsThePauseAndResumeSounds) {
    Load();
    PlayTo(1.0);
    eng().SetApplicationPause(true);
    EXPECT_EQ(Posts("Pause_Video"), 1);
    eng().SetApplicationPause(false);
    EXPECT_EQ(Posts("Resume_Video"), 1);
    PlayTo(5.9);
    ASSERT_TRUE(RunUntil([&] { return RunContinued(); }, 30));
    eng().SetApplicationPause(true);
    eng().SetApplicationPause(false);
    EXPECT_EQ(Posts("Pause_Video"), 1) << "nothing plays once the clip has ended";
}

TEST_F(StoryVideo, AClipThatCannotBePlayedIsLoggedAndTheRunGoesOn) {
    Load([](engine::Json& objects) {
        for (engine::Json& child : objects[0]["children"]) {
            if (child["name"] == "Video") {
                child["components"][2]["fields"]["clip"] = "no_such_clip.webm";
            }
        }
    });
    Frames(2);
    EXPECT_TRUE(RunContinued());
    EXPECT_TRUE(AnyContains(_log.errors(), "no_such_clip.webm"));
    EXPECT_TRUE(AnyContains(_log.errors(), "cannot be played"));
    EXPECT_EQ(engine::Screen::sleepTimeout(), kSleepBefore);
}

} // namespace
} // namespace vtest
