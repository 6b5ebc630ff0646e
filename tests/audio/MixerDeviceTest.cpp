#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/MixerAudioDevice.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SoundEngine.h"
#include "engine/core/GameObject.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::Audio;

// Through SDL2_mixer on the dummy driver, which plays in real time: the end of
// a sound is reported on the mixer's thread and must reach the game on its own.
TEST(MixerAudioDevice, ASoundEndsThroughTheMixerAndItsCallbackRunsOnTheMainThread) {
    // Where no driver is named, the dummy one: SDL would try the machine's sound card first.
    const char* named = std::getenv("SDL_AUDIODRIVER");
    vtest::ScopedEnv driver("SDL_AUDIODRIVER", named != nullptr ? std::string(named) : std::string("dummy"));
    vtest::LogRecorder log;
    engine::Engine engine;
    std::unique_ptr<engine::MixerAudioDevice> device = engine::MixerAudioDevice::Open(4);
    if (!device) {
        GTEST_SKIP() << "no sound device here: " << (log.errors().empty() ? "" : log.errors().front());
    }
    EXPECT_EQ(engine::MixerAudioDevice::Open(), nullptr) << "one mixer at a time";
    auto sound = std::make_unique<engine::SoundEngine>(std::move(device));
    const std::string root = (std::filesystem::path(VIREL_DATA_DIR) / "audio").string();
    ASSERT_TRUE(sound->LoadBank(engine::Json::parse(R"({
        "sounds": {"click": {"file": "sfx/ui_click.ogg"}, "hold": {"file": "sfx/ability_hold.ogg"}},
        "events": {"Play_Click": [{"action": "play", "sound": "click", "pitch": 1.5}],
                   "Play_Hold": [{"action": "play", "sound": "hold", "loop": true}],
                   "Stop_Hold": [{"action": "stop", "event": "Play_Hold"}]}})"),
                                "Mixer", root));
    Audio::SetBackend(std::move(sound));
    engine::GameObject* pawn = engine::GameObject::Create("Pawn");

    const std::thread::id main = std::this_thread::get_id();
    int clicks = 0;
    int holds = 0;
    std::thread::id seenOn;
    Audio::PostEvent("Play_Click", pawn, [&](const engine::AudioEventEnd&) {
        seenOn = std::this_thread::get_id();
        ++clicks;
    });
    Audio::PostEvent("Play_Hold", pawn, [&](const engine::AudioEventEnd&) { ++holds; });
    // Five channels asked for four: a post beyond them plays nothing and still ends.
    for (int i = 0; i < 3; ++i) {
        Audio::PostEvent("Play_Hold", pawn);
    }
    int overflow = 0;
    Audio::PostEvent("Play_Hold", pawn, [&](const engine::AudioEventEnd&) { ++overflow; });

    const auto start = std::chrono::steady_clock::now();
    while (clicks == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        engine.Frame(1.0f / 60.0f);
    }
    ASSERT_EQ(clicks, 1) << "the click ends within three seconds";
    EXPECT_EQ(seenOn, main);
    EXPECT_EQ(overflow, 1);
    EXPECT_EQ(holds, 0) << "the loop still plays";

    Audio::PostEvent("Stop_Hold", pawn);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(holds, 1) << "a halted channel reports at once";

    // The freed channels play again.
    Audio::PostEvent("Play_Click", pawn, [&](const engine::AudioEventEnd&) { ++clicks; });
    const auto again = std::chrono::steady_clock::now();
    while (clicks == 1 && std::chrono::steady_clock::now() - again < std::chrono::seconds(3)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        engine.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(clicks, 2);
}

} // namespace
