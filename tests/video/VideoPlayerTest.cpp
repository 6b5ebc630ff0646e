#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/audio/SoundEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/RuntimeTextures.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string ShippedClip(const std::string& name) { return (fs::path(VIREL_DATA_DIR) / "video" / name).string(); }

// Mean absolute difference of two same-sized pictures, 0..255.
double Difference(const engine::Image& a, const engine::Image& b) {
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) {
        return 255.0;
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
        sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
    }
    return sum / static_cast<double>(a.rgba.size());
}

TEST(VideoDecoder, DecodesTheShippedClipInTimeOrderUpToTheAskedTime) {
    engine::VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(ShippedClip("intro.webm"), &error)) << error;
    EXPECT_EQ(decoder.width(), 320);
    EXPECT_EQ(decoder.height(), 180);
    EXPECT_NEAR(decoder.duration(), 6.0, 0.1);
    EXPECT_NEAR(decoder.frameRate(), 15.0, 0.01);
    const engine::Image first = decoder.picture();
    EXPECT_EQ(decoder.picturesShown(), 1);
    // The picture is a real one: sky blue at the top, not an empty buffer.
    const engine::Color sky = first.GetPixel(5, 5);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sky.a, 0.99f);

    EXPECT_FALSE(decoder.AdvanceTo(0.01)) << "the next picture is due at 1/15 s";
    EXPECT_TRUE(decoder.AdvanceTo(1.0));
    EXPECT_LE(decoder.pictureTime(), 1.0 + 1e-6);
    EXPECT_GT(decoder.pictureTime(), 1.0 - 1.0 / 15.0);
    EXPECT_GT(Difference(first, decoder.picture()), 0.5) << "the ball has moved";
    const double before = decoder.pictureTime();
    EXPECT_FALSE(decoder.AdvanceTo(0.5)) << "time never runs backwards";
    EXPECT_EQ(decoder.pictureTime(), before);

    EXPECT_TRUE(decoder.AdvanceTo(100.0));
    const std::int64_t all = decoder.picturesShown();
    EXPECT_EQ(all, 90);
    EXPECT_FALSE(decoder.AdvanceTo(200.0)) << "beyond the end the last picture stays";

    ASSERT_TRUE(decoder.Rewind());
    EXPECT_LT(Difference(first, decoder.picture()), 0.01);
    EXPECT_EQ(decoder.pictureTime(), 0.0);
}

TEST(VideoDecoder, DecodesTheWholeSoundTrackAndReportsAClipWithout) {
    engine::DecodedSound sound;
    std::string error;
    ASSERT_TRUE(engine::VideoDecoder::DecodeSound(ShippedClip("intro.webm"), sound, &error)) << error;
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.sampleRate, 22050);
    const double seconds = static_cast<double>(sound.samples.size()) / sound.channels / sound.sampleRate;
    EXPECT_NEAR(seconds, 6.0, 0.1);
    int loudest = 0;
    for (std::int16_t sample : sound.samples) {
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    EXPECT_GT(loudest, 1000) << "the tune is heard, not silence";

    EXPECT_FALSE(engine::VideoDecoder::DecodeSound(ShippedClip("outro_wait.webm"), sound, &error));
    EXPECT_NE(error.find("no sound stream"), std::string::npos) << error;
}

class VideoPlayerTest : public vtest::EngineTest {
protected:
    engine::VideoPlayer* MakePlayer(const std::string& clip) {
        engine::GameObject* object = engine::GameObject::Create("Video");
        auto* player = object->AddComponent<engine::VideoPlayer>();
        player->SetClip(clip);
        return player;
    }
    std::vector<engine::AudioRecord> Clips() const { return engine::Audio::recorder()->Of(engine::AudioRecord::Kind::Clip); }
};

TEST_F(VideoPlayerTest, PlaysOnGameTimeIntoTheRawImagesTexture) {
    engine::GameObject* screen = engine::GameObject::Create("Screen");
    auto* image = screen->AddComponent<engine::ui::RawImage>();
    engine::VideoPlayer* player = MakePlayer("intro.webm");
    player->SetTargetImage(image);
    EXPECT_EQ(image->texture(), player->textureName());
    EXPECT_FALSE(player->isPrepared());

    player->Prepare();
    ASSERT_TRUE(player->isPrepared());
    EXPECT_NEAR(player->length(), 6.0, 0.1);
    std::uint64_t revision = 0;
    const engine::Image* shown = engine::RuntimeTextures::Find(player->textureName(), &revision);
    ASSERT_NE(shown, nullptr) << "the first picture shows as soon as the clip is prepared";
    EXPECT_EQ(shown->width, 320);
    const engine::Image first = *shown;

    player->Play();
    Frames(60);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->time(), 1.0, 1e-3);
    std::uint64_t later = 0;
    shown = engine::RuntimeTextures::Find(player->textureName(), &later);
    EXPECT_NE(later, revision);
    EXPECT_GT(Difference(first, *shown), 0.5);

    // A paused game holds the picture.
    engine::Time::SetTimeScale(0.0f);
    Frames(30);
    EXPECT_NEAR(player->time(), 1.0, 1e-3);
    engine::Time::SetTimeScale(1.0f);
    Frames(30);
    EXPECT_NEAR(player->time(), 1.5, 1e-3);
}

TEST_F(VideoPlayerTest, AClipEndsOnceAndStopsWhileALoopingOneStartsOverAtEachEnd) {
    engine::VideoPlayer* once = MakePlayer("outro_knock.webm");
    engine::VideoPlayer* looping = MakePlayer("outro_knock.webm");
    looping->SetLooping(true);
    int onceEnds = 0;
    int loopEnds = 0;
    engine::Subscription onceEnd = once->loopPointReached.Subscribe([&](engine::VideoPlayer*) { ++onceEnds; });
    engine::Subscription loopEnd = looping->loopPointReached.Subscribe([&](engine::VideoPlayer*) { ++loopEnds; });
    once->Play();
    looping->Play();
    ASSERT_TRUE(once->isPlaying());
    const double length = once->length();
    ASSERT_NEAR(length, 0.8, 0.07);

    Frames(static_cast<int>(std::ceil(length * 60.0)) + 1);
    EXPECT_EQ(onceEnds, 1);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_DOUBLE_EQ(once->time(), length);
    EXPECT_EQ(loopEnds, 1);
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_LT(looping->time(), 0.1);

    Frames(static_cast<int>(std::ceil(length * 2 * 60.0)));
    EXPECT_EQ(onceEnds, 1) << "a stopped clip does not end again";
    EXPECT_EQ(loopEnds, 3);

    // Stop goes back to the first picture and a new Play runs the clip again.
    once->Stop();
    EXPECT_EQ(once->time(), 0.0);
    once->Play();
    Frames(static_cast<int>(std::ceil(length * 60.0)) + 1);
    EXPECT_EQ(onceEnds, 2);
}

TEST_F(VideoPlayerTest, TheSoundTrackPlaysOnItsBusAndAPauseGoesOnFromThePicturesTime) {
    engine::VideoPlayer* player = MakePlayer("intro.webm");
    player->Play();
    std::vector<engine::AudioRecord> clips = Clips();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].name, "video:intro.webm");
    EXPECT_EQ(clips[0].value, "Music");
    const engine::PlayingId first = clips[0].playingId;

    Frames(120);
    player->Pause();
    const std::vector<engine::AudioRecord> stops = engine::Audio::recorder()->Of(engine::AudioRecord::Kind::Stop);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].playingId, first);
    Frames(60);
    EXPECT_NEAR(player->time(), 2.0, 1e-3) << "a paused clip holds";

    player->Play();
    clips = Clips();
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_NE(clips[1].playingId, first);

    // A clip without a sound track plays silently.
    engine::VideoPlayer* silent = MakePlayer("outro_wait.webm");
    silent->Play();
    EXPECT_TRUE(silent->isPlaying());
    EXPECT_EQ(Clips().size(), 2u);
}

// Through the real sound engine (on the recording device): the track is a voice on the music bus,
// which the video's pause event holds and its resume event lets go.
TEST_F(VideoPlayerTest, TheSoundTrackIsAVoiceOfTheSoundEngineThatTheVideoPauseEventsHold) {
    ASSERT_TRUE(engine::Audio::UseSoundEngine(false, true));
    auto& sound = *dynamic_cast<engine::SoundEngine*>(engine::Audio::recorder()->inner());
    auto& device = dynamic_cast<engine::RecordingAudioDevice&>(sound.device());
    engine::VideoPlayer* player = MakePlayer("intro.webm");
    player->Play();
    const auto starts = device.Of(engine::VoiceRecord::Kind::Start);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].sound, "video:intro.webm");
    EXPECT_GT(starts[0].gain, 0.0f);
    engine::Audio::PostEvent("Pause_Video", player->gameObject());
    Frames(1);
    EXPECT_EQ(device.Of(engine::VoiceRecord::Kind::Pause).size(), 1u);
    engine::Audio::PostEvent("Resume_Video", player->gameObject());
    Frames(1);
    EXPECT_EQ(device.Of(engine::VoiceRecord::Kind::Resume).size(), 1u);
    player->Pause();
    EXPECT_EQ(device.Of(engine::VoiceRecord::Kind::Stop).size(), 1u);
}

struct BadClip {
    const char* name;
    const char* clip;
    const char* logged;
};

class VideoPlayerBadClip : public VideoPlayerTest, public ::testing::WithParamInterface<BadClip> {};

TEST_P(VideoPlayerBadClip, IsLoggedReportedAndNeverPlays) {
    vtest::TempFolder data;
    data.Write("video/broken.webm", "this is no video at all");
    engine::Application::SetDataPath(data.path().string());
    engine::VideoPlayer* player = MakePlayer(GetParam().clip);
    std::vector<std::string> reported;
    engine::Subscription onError = player->errorReceived.Subscribe([&](engine::VideoPlayer*, const std::string& reason) { reported.push_back(reason); });
    player->Play();
    EXPECT_TRUE(player->hasError());
    EXPECT_FALSE(player->isPrepared());
    EXPECT_FALSE(player->isPlaying());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), GetParam().logged)) << reported[0];
    Frames(10);
    EXPECT_EQ(player->time(), 0.0);
    EXPECT_EQ(engine::RuntimeTextures::Find(player->textureName()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Clips, VideoPlayerBadClip,
                         ::testing::Values(BadClip{"Missing", "missing.webm", "cannot open"},
                                           BadClip{"NotAVideo", "broken.webm", "broken.webm"},
                                           BadClip{"OutsideTheFolder", "../video/broken.webm", "inside the video folder"},
                                           BadClip{"Empty", "", "no clip"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
