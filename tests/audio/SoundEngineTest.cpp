#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBank.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/audio/SoundEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Application.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::Audio;
using engine::GameObject;
using engine::Json;
using engine::VoiceRecord;

// A small bank over the shipped sound files: enough to pin each kind of action.
const char* kBank = R"({
  "buses": {
    "Master": {"volume": {"parameter": "MainVolume", "curve": [[0, 0], [100, 1]]}},
    "SFX": {"parent": "Master", "volume": {"parameter": "SFXVolume", "curve": [[0, 0], [100, 1]]}},
    "Music": {"parent": "Master"},
    "UI": {"parent": "Master"}
  },
  "states": {"Mute": {"True": {"Master": 0}}},
  "sounds": {
    "click": {"file": "sfx/ui_click.ogg"},
    "stone": {"file": "sfx/bounce_stone.ogg", "volume": 0.5},
    "floor": {"file": "sfx/bounce_floor.ogg"},
    "loop": {"file": "sfx/ability_hold.ogg"},
    "lobby": {"file": "music/music_lobby.ogg"},
    "match": {"file": "music/music_match.ogg"}
  },
  "events": {
    "Play_Click": [{"action": "play", "sound": "click", "bus": "UI"}],
    "Play_Bounce": [{"action": "play", "bus": "SFX",
                     "sound": {"switch": "Surface", "cases": {"Stone": "stone"}, "default": "floor"},
                     "parameters": [{"parameter": "Impact", "target": "volume", "curve": [[0, 0.2], [10, 1]]}]}],
    "Play_Hold": [{"action": "play", "sound": "loop", "loop": true, "volume": 0.8}],
    "Stop_Hold": [{"action": "stop", "event": "Play_Hold", "fade": 0.5}],
    "Stop_Hold_Everywhere": [{"action": "stop", "event": "Play_Hold", "scope": "global"}],
    "Pause_World": [{"action": "pauseBus", "bus": "SFX"}],
    "Resume_World": [{"action": "resumeBus", "bus": "SFX"}],
    "Play_Lobby": [{"action": "music", "sound": "lobby", "fade": 1.0}],
    "Play_Match": [{"action": "music", "sound": "match", "fade": 1.0}],
    "Stop_Music": [{"action": "music", "fade": 0.5}],
    "Set_Danger": [{"action": "setState", "group": "Danger", "state": "True"}],
    "Play_Near": [{"action": "play", "sound": "click", "attenuation": [2, 12]}],
    "Play_Nothing": []
  }
})";

class SoundEngineTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        auto device = std::make_unique<engine::RecordingAudioDevice>();
        _device = device.get();
        auto sound = std::make_unique<engine::SoundEngine>(std::move(device));
        _sound = sound.get();
        ASSERT_TRUE(_sound->LoadBank(Json::parse(kBank), "Test", SoundRoot()));
        Audio::SetBackend(std::make_unique<engine::RecordingAudioBackend>(std::move(sound)));
        Audio::SetRTPCValue("MainVolume", 100.0f);
        Audio::SetRTPCValue("SFXVolume", 100.0f);
    }
    static std::string SoundRoot() { return (std::filesystem::path(VIREL_DATA_DIR) / "audio").string(); }

    engine::VoiceId LastStart() const {
        const auto starts = _device->Of(VoiceRecord::Kind::Start);
        return starts.empty() ? engine::kNoVoice : starts.back().voice;
    }

    engine::RecordingAudioDevice* _device = nullptr;
    engine::SoundEngine* _sound = nullptr;
};

TEST_F(SoundEngineTest, EventsBecomeTheVoiceActionsTheirBankDescribes) {
    GameObject* ball = GameObject::Create("Ball");
    GameObject* wall = GameObject::Create("Wall");
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::pair<VoiceRecord::Kind, std::string>> expected;  // new voice records
    };
    const std::vector<Step> steps = {
        {"play", [&] { Audio::PostEvent("Play_Click", ball); }, {{VoiceRecord::Kind::Start, "click"}}},
        {"switch default", [&] { Audio::PostEvent("Play_Bounce", ball); }, {{VoiceRecord::Kind::Start, "floor"}}},
        {"switch on the object",
         [&] {
             Audio::SetSwitch("Surface", "Stone", wall);
             Audio::PostEvent("Play_Bounce", wall);
         },
         {{VoiceRecord::Kind::Start, "stone"}}},
        {"switch of another object", [&] { Audio::PostEvent("Play_Bounce", ball); }, {{VoiceRecord::Kind::Start, "floor"}}},
        {"stop on another object plays and stops nothing",
         [&] {
             Audio::PostEvent("Play_Hold", ball);
             Audio::PostEvent("Stop_Hold_Everywhere", wall);
         },
         {{VoiceRecord::Kind::Start, "loop"}, {VoiceRecord::Kind::Stop, "loop"}}},
        {"an event with no actions", [&] { Audio::PostEvent("Play_Nothing", ball); }, {}},
        {"by the id of its name, in any case",
         [&] { Audio::PostEvent(Audio::GetIDFromString("play_click"), ball); },
         {{VoiceRecord::Kind::Start, "click"}}},
    };
    for (const Step& step : steps) {
        const std::size_t before = _device->records().size();
        step.act();
        std::vector<std::pair<VoiceRecord::Kind, std::string>> seen;
        for (std::size_t i = before; i < _device->records().size(); ++i) {
            seen.emplace_back(_device->records()[i].kind, _device->records()[i].sound);
        }
        EXPECT_EQ(seen, step.expected) << step.what;
    }
    EXPECT_EQ(Audio::recorder()->posts().size(), 8u) << "the recording backend still sees every post";
}

TEST_F(SoundEngineTest, ParameterCurvesAndSoundVolumeSetTheGain) {
    GameObject* wall = GameObject::Create("Wall");
    Audio::SetSwitch("Surface", "Stone", wall);
    struct Case {
        std::optional<float> impact;
        float gain;  // stone sound volume 0.5 x curve
    };
    for (const Case& c : {Case{std::nullopt, 0.5f}, Case{0.0f, 0.1f}, Case{5.0f, 0.3f}, Case{10.0f, 0.5f},
                          Case{50.0f, 0.5f}}) {
        if (c.impact) {
            Audio::SetRTPCValue("Impact", *c.impact, wall);
        }
        Audio::PostEvent("Play_Bounce", wall);
        EXPECT_NEAR(_device->Of(VoiceRecord::Kind::Start).back().gain, c.gain, 1e-4f)
            << "impact " << (c.impact ? *c.impact : -1.0f);
    }
}

TEST_F(SoundEngineTest, VolumeParametersAndStatesScaleWhatPlaysAndWhatStartsLater) {
    GameObject* pawn = GameObject::Create("Pawn");
    Audio::PostEvent("Play_Hold", pawn);
    const engine::VoiceId hold = LastStart();
    EXPECT_NEAR(_device->GainOf(hold), 0.8f, 1e-4f);

    Audio::SetRTPCValue("MainVolume", 50.0f);
    Frames(1);
    EXPECT_NEAR(_device->GainOf(hold), 0.4f, 1e-4f) << "a playing voice follows the master volume";
    Audio::SetRTPCValue("SFXVolume", 50.0f);
    Frames(1);
    EXPECT_NEAR(_device->GainOf(hold), 0.2f, 1e-4f);

    Audio::PostEvent("Play_Click", pawn);  // UI bus: only the master scales it
    EXPECT_NEAR(_device->GainOf(LastStart()), 0.5f, 1e-4f);

    Audio::SetState("Mute", "True");
    Frames(1);
    EXPECT_FLOAT_EQ(_device->GainOf(hold), 0.0f);
    Audio::SetState("Mute", "False");
    Frames(1);
    EXPECT_NEAR(_device->GainOf(hold), 0.2f, 1e-4f) << "a state value without effects leaves the gain alone";
}

TEST_F(SoundEngineTest, EndCallbacksArriveOnTheMainThreadInTheFrameTheSoundEnds) {
    GameObject* pawn = GameObject::Create("Pawn");
    std::vector<engine::AudioEventEnd> ends;
    std::vector<int> frames;
    const std::thread::id main = std::this_thread::get_id();
    const engine::PlayingId id = Audio::PostEvent("Play_Click", pawn, [&](const engine::AudioEventEnd& end) {
        EXPECT_EQ(std::this_thread::get_id(), main);
        ends.push_back(end);
        frames.push_back(engine::Time::frameCount());
    });
    const float length = 0.05f;  // the click is 50 ms long: three frames of 1/60 s
    (void)length;
    Frames(2);
    EXPECT_TRUE(ends.empty()) << "not before the sound has ended";
    Frames(2);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].playingId, id);
    EXPECT_EQ(ends[0].eventName, "Play_Click");
    EXPECT_EQ(ends[0].objectInstanceId, pawn->GetInstanceID());
    Frames(10);
    EXPECT_EQ(ends.size(), 1u) << "once";

    int nothing = 0;
    Audio::PostEvent("Play_Nothing", pawn, [&](const engine::AudioEventEnd&) { ++nothing; });
    Audio::PostEvent("Play_Unknown", pawn, [&](const engine::AudioEventEnd&) { ++nothing; });
    EXPECT_EQ(nothing, 0) << "never inside the post";
    Frames(1);
    EXPECT_EQ(nothing, 2) << "posts that play nothing end in their frame";
    EXPECT_TRUE(vtest::AnyContains(_log.warnings(), "Play_Unknown"));
}

TEST_F(SoundEngineTest, StopFadesOutThenEndsAndALoopEndsOnlyWhenStopped) {
    GameObject* pawn = GameObject::Create("Pawn");
    bool ended = false;
    Audio::PostEvent("Play_Hold", pawn, [&](const engine::AudioEventEnd&) { ended = true; });
    const engine::VoiceId hold = LastStart();
    Frames(120);
    EXPECT_TRUE(_device->IsPlaying(hold)) << "a loop outlives its clip";
    Audio::PostEvent("Stop_Hold", pawn);
    Frames(15);  // a quarter second into a half-second fade
    EXPECT_NEAR(_device->GainOf(hold), 0.4f, 0.03f);
    EXPECT_FALSE(ended);
    Frames(20);
    EXPECT_FALSE(_device->IsPlaying(hold));
    EXPECT_TRUE(ended);
}

TEST_F(SoundEngineTest, NothingInAPausedBusPlaysUntilItResumes) {
    GameObject* pawn = GameObject::Create("Pawn");
    Audio::PostEvent("Play_Bounce", pawn);
    const engine::VoiceId before = LastStart();
    Audio::PostEvent("Pause_World", pawn);
    Frames(1);
    EXPECT_TRUE(_device->IsPaused(before));
    Audio::PostEvent("Play_Bounce", pawn);
    const engine::VoiceId during = LastStart();
    EXPECT_TRUE(_device->IsPaused(during)) << "a sound posted while paused starts paused";
    Audio::PostEvent("Play_Click", pawn);
    EXPECT_FALSE(_device->IsPaused(LastStart())) << "the interface bus is not paused";
    Frames(120);
    EXPECT_TRUE(_device->IsPlaying(during)) << "paused voices do not run out";
    Audio::PostEvent("Resume_World", pawn);
    Frames(1);
    EXPECT_FALSE(_device->IsPaused(during));
    Frames(30);
    EXPECT_FALSE(_device->IsPlaying(during));
}

TEST_F(SoundEngineTest, MusicCrossFadesAndTheSameTrackDoesNotRestart) {
    GameObject* manager = GameObject::Create("Manager");
    Audio::PostEvent("Play_Lobby", manager);
    const engine::VoiceId lobby = LastStart();
    EXPECT_FLOAT_EQ(_device->Of(VoiceRecord::Kind::Start).back().gain, 0.0f) << "fades in from silence";
    EXPECT_TRUE(_device->Of(VoiceRecord::Kind::Start).back().loop);
    Frames(30);
    EXPECT_NEAR(_device->GainOf(lobby), 0.5f, 0.03f);
    Frames(40);
    EXPECT_NEAR(_device->GainOf(lobby), 1.0f, 1e-4f);

    Audio::PostEvent("Play_Lobby", manager);
    EXPECT_EQ(_device->CountStarts("lobby"), 1u);

    Audio::PostEvent("Play_Match", manager);
    const engine::VoiceId match = LastStart();
    EXPECT_EQ(_sound->currentMusic(), "match");
    Frames(30);
    EXPECT_NEAR(_device->GainOf(lobby), 0.5f, 0.03f);
    EXPECT_NEAR(_device->GainOf(match), 0.5f, 0.03f);
    Frames(40);
    EXPECT_FALSE(_device->IsPlaying(lobby)) << "the old track stops once silent";
    EXPECT_NEAR(_device->GainOf(match), 1.0f, 1e-4f);

    Audio::PostEvent("Stop_Music", manager);
    EXPECT_EQ(_sound->currentMusic(), "");
    Frames(40);
    EXPECT_FALSE(_device->IsPlaying(match));
}

TEST_F(SoundEngineTest, DistanceToTheListenerAttenuatesAndPans) {
    GameObject* ear = GameObject::Create("Ear");
    ear->AddComponent<engine::AudioListener>();
    GameObject* source = GameObject::Create("Source");
    struct Case {
        glm::vec3 position;
        float gain;
        float pan;
    };
    for (const Case& c : {Case{{0, 0, 1}, 1.0f, 0.0f}, Case{{7, 0, 0}, 0.5f, 1.0f}, Case{{-12, 0, 0}, 0.0f, -1.0f},
                          Case{{0, 0, -30}, 0.0f, 0.0f}}) {
        source->transform()->SetPosition(c.position);
        Audio::PostEvent("Play_Near", source);
        const VoiceRecord start = _device->Of(VoiceRecord::Kind::Start).back();
        EXPECT_NEAR(start.gain, c.gain, 1e-4f) << c.position.x << "," << c.position.z;
        EXPECT_NEAR(start.pan, c.pan, 1e-4f) << c.position.x << "," << c.position.z;
    }
    source->transform()->SetPosition({2, 0, 0});
    Audio::PostEvent("Play_Near", source);
    const engine::VoiceId moving = LastStart();
    source->transform()->SetPosition({7, 0, 0});
    Frames(1);
    EXPECT_NEAR(_device->GainOf(moving), 0.5f, 1e-4f) << "a playing voice follows its object";
}

TEST_F(SoundEngineTest, DestroyingTheObjectEndsItsSounds) {
    GameObject* pawn = GameObject::Create("Pawn");
    bool ended = false;
    Audio::PostEvent("Play_Hold", pawn, [&](const engine::AudioEventEnd&) { ended = true; });
    const engine::VoiceId hold = LastStart();
    engine::Object::Destroy(pawn);
    Frames(2);
    EXPECT_FALSE(_device->IsPlaying(hold));
    EXPECT_TRUE(ended);
}

TEST(AudioBank, MalformedEntriesAreLoggedAndSkippedWhileTheRestLoads) {
    vtest::LogRecorder log;
    const Json bank = Json::parse(R"({
      "sounds": {"ok": {"file": "sfx/ui_click.ogg"}, "escape": {"file": "../secret.ogg"}, "bad": 3},
      "buses": {"Master": {}, "Odd": {"volume": {"parameter": "X", "curve": "steep"}}},
      "states": {"Mute": {"True": {"Master": -1}}},
      "events": {
        "Play_Ok": [{"action": "play", "sound": "ok"}],
        "Play_NoSound": [{"action": "play"}],
        "Play_Loud": [{"action": "play", "sound": "ok", "volume": 1e9}],
        "Play_Kind": [{"action": "explode"}],
        "Stop_Nothing": [{"action": "stop"}],
        "Play_Table": [{"action": "play", "sound": {"switch": "A", "state": "B"}}],
        "Play_Far": [{"action": "play", "sound": "ok", "attenuation": [10, 2]}],
        "Play_Text": "Play_Ok"
      }
    })");
    engine::AudioBank parsed;
    EXPECT_TRUE(parsed.Load(bank, "Broken"));
    EXPECT_EQ(parsed.sounds().size(), 1u);
    EXPECT_EQ(parsed.buses().size(), 1u);
    EXPECT_TRUE(parsed.states().empty());
    ASSERT_EQ(parsed.events().size(), 1u);
    EXPECT_TRUE(parsed.events().count("Play_Ok"));
    EXPECT_EQ(parsed.errorCount(), 11);
    EXPECT_EQ(log.errors().size(), 11u);
    EXPECT_TRUE(vtest::AnyContains(log.errors(), "Audio bank 'Broken': event 'Play_Kind'"));

    engine::AudioBank notABank;
    EXPECT_FALSE(notABank.Load(Json::array(), "List"));
}

TEST(AudioCurve, InterpolatesBetweenPointsAndHoldsTheEnds) {
    const engine::AudioCurve curve({{10.0f, 1.0f}, {0.0f, 0.0f}, {20.0f, 0.5f}});
    struct Case {
        float x, y;
    };
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{5, 0.5f}, Case{10, 1}, Case{15, 0.75f}, Case{20, 0.5f},
                          Case{99, 0.5f}}) {
        EXPECT_FLOAT_EQ(curve.Evaluate(c.x), c.y) << c.x;
    }
    EXPECT_FLOAT_EQ(engine::AudioCurve().Evaluate(42.0f), 1.0f);
}

} // namespace

namespace {

// Every "Play_..." or "Stop_..." text in the designer data names an event of the shipped banks.
TEST(ShippedBanks, LoadCleanlyAndHoldEveryEventTheDesignerDataNames) {
    vtest::LogRecorder log;
    engine::Engine engine;
    ASSERT_TRUE(Audio::UseSoundEngine(false, true));
    auto* recorder = Audio::recorder();
    ASSERT_NE(recorder, nullptr);
    auto* sound = dynamic_cast<engine::SoundEngine*>(recorder->inner());
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();

    const std::regex name(R"re("((?:Play|Stop|Pause|Resume)_[A-Za-z0-9_]*)")re");
    std::set<std::string> missing;
    std::size_t seen = 0;
    const std::filesystem::path data(VIREL_DATA_DIR);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        if (entry.path().extension() != ".json" || *entry.path().lexically_relative(data).begin() == "audio") {
            continue;
        }
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it) {
            ++seen;
            if (!sound->HasEvent((*it)[1].str())) {
                missing.insert((*it)[1].str());
            }
        }
    }
    EXPECT_GT(seen, 100u);
    EXPECT_TRUE(missing.empty()) << *missing.begin() << " and " << missing.size() - 1 << " more";

    // Every stop, pause and resume names an event that exists.
    for (const auto& [eventName, event] : sound->events()) {
        for (const engine::AudioAction& action : event.actions) {
            if (!action.event.empty()) {
                EXPECT_TRUE(sound->HasEvent(action.event)) << eventName << " -> " << action.event;
            }
        }
    }
}

} // namespace

namespace {

class RecordingBackendTest : public vtest::EngineTest {};

TEST_F(RecordingBackendTest, APostEndsWhenTheTestSaysAndItsCallbackComesAtTheFrameEnd) {
    GameObject* pawn = GameObject::Create("Pawn");
    GameObject* other = GameObject::Create("Other");
    std::vector<engine::PlayingId> ended;
    auto note = [&](const engine::AudioEventEnd& end) { ended.push_back(end.playingId); };
    const engine::PlayingId first = Audio::PostEvent("Play_A", pawn, note);
    const engine::PlayingId second = Audio::PostEvent("Play_B", other, note);
    Audio::PostEvent("Play_C", pawn);  // no callback: not kept
    auto* recorder = Audio::recorder();
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->Playing(), (std::vector<engine::PlayingId>{first, second}));

    EXPECT_TRUE(recorder->FinishEvent(second));
    EXPECT_FALSE(recorder->FinishEvent(second)) << "once";
    EXPECT_FALSE(recorder->FinishEvent(9999));
    EXPECT_TRUE(ended.empty()) << "only in the frame";
    Frames(1);
    EXPECT_EQ(ended, std::vector<engine::PlayingId>{second});

    engine::Object::Destroy(pawn);
    Frames(2);
    EXPECT_EQ(ended, (std::vector<engine::PlayingId>{second, first})) << "a removed emitter ends its posts";
    EXPECT_TRUE(recorder->Playing().empty());

    EXPECT_EQ(Audio::PostEvent(Audio::GetIDFromString("Play_A"), other), engine::kInvalidPlayingId)
        << "without banks no id has a name";
    EXPECT_TRUE(vtest::AnyContains(_log.warnings(), "no event with the id"));
}

} // namespace
