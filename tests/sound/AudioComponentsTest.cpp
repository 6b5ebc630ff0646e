// The audio manager on its own and the small audio components, over the
// shipped banks and the recording device.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioEventTrigger.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/audio/SoundEngine.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/Audio/AudioListenerPositioner.h"
#include "game/Audio/AudioManager.h"
#include "game/Audio/AudioOneShot.h"
#include "game/Audio/BossAuraSoundTriggers.h"
#include "game/Audio/MainMenuMusic.h"
#include "game/Audio/ProgressBarAudio.h"
#include "game/Audio/SlideshowMusicDelay.h"
#include "game/Core/BoardLoading/Biome.h"
#include "game/MetaGame/SettingsPref.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::Audio;
using engine::GameObject;
using engine::Json;
using virel::AudioManager;

template <typename T>
T* AddWithFields(GameObject* object, const char* fields) {
    T* component = object->AddComponent<T>();
    const Json parsed = Json::parse(fields);
    engine::Archive reader = engine::Archive::Reader(parsed, "test");
    component->Serialize(reader);
    return component;
}

class AudioComponents : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        ASSERT_TRUE(Audio::UseSoundEngine(false, true));
    }
    engine::RecordingAudioBackend& recorder() const { return *Audio::recorder(); }
    engine::SoundEngine& sound() const { return *dynamic_cast<engine::SoundEngine*>(recorder().inner()); }
    engine::RecordingAudioDevice& device() const {
        return dynamic_cast<engine::RecordingAudioDevice&>(sound().device());
    }
    std::vector<std::string> Posts() const {
        std::vector<std::string> names;
        for (const auto& post : recorder().posts()) {
            names.push_back(post.name);
        }
        return names;
    }
    AudioManager* MakeManager() {
        GameObject* holder = GameObject::Create("AudioManager");
        return AddWithFields<AudioManager>(holder, R"({
            "_mainVolume": "MainVolume", "_musicVolume": "MusicVolume", "_sfxVolume": "SFXVolume",
            "_dialogueVolume": "DialogueVolume", "_uiMenuButton": "Play_UI_Button",
            "_bossAuraStart": "Play_BossAura", "_bossAuraStop": "Stop_BossAura",
            "_abilityPicked": {"keyData": [3], "valueData": ["Play_UI_AbilityPicked"]}})");
    }
};

TEST_F(AudioComponents, OneShotsTakePooledEmittersGrowByFiveAndReuseTheLastReturnedFirst) {
    virel::AudioOneShot::FillPool();
    EXPECT_EQ(virel::AudioOneShot::availableCount(), virel::AudioOneShot::INITIAL_POOL_SIZE);
    const engine::AudioEvent click("Play_UI_Button");
    for (int i = 0; i < 25; ++i) {
        virel::AudioOneShot::PlayOneShot(click, glm::vec3(static_cast<float>(i), 0.0f, 0.0f));
    }
    EXPECT_EQ(virel::AudioOneShot::availableCount(), 0u);
    EXPECT_EQ(virel::AudioOneShot::inUseCount(), 25u);
    Frames(10);  // the click is 50 ms long
    ASSERT_EQ(virel::AudioOneShot::availableCount(), 25u) << "every emitter came back";
    EXPECT_EQ(virel::AudioOneShot::inUseCount(), 0u);

    GameObject* next = virel::AudioOneShot::available().back().get();
    virel::AudioOneShot::PlayOneShot(click, glm::vec3(1, 2, 3));
    EXPECT_EQ(recorder().posts().back().object.object.get(), next) << "most recently returned first";
    EXPECT_EQ(next->transform()->position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(virel::AudioOneShot::availableCount() + virel::AudioOneShot::inUseCount(), 25u)
        << "no emitter made while the pool has some";

    virel::AudioOneShot::PlayOneShot(engine::AudioEvent(), glm::vec3(0));
    EXPECT_EQ(virel::AudioOneShot::inUseCount(), 1u) << "an unset event takes no emitter";
}

TEST_F(AudioComponents, TheManagerAppliesMuteAndVolumeSettingsWhenItStarts) {
    virel::SettingsPref::SetMute(true);
    virel::SettingsPref::SetMainVolume(0.5f);
    virel::SettingsPref::SetSfxVolume(0.5f);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("_MuteKey")) << "no profile cached yet: the key carries \"_\" alone";
    MakeManager();
    Frames(1);
    EXPECT_EQ(Audio::GetState("Mute"), "True");
    EXPECT_FLOAT_EQ(*Audio::GetRTPCValue("MainVolume"), 50.0f);
    EXPECT_FLOAT_EQ(*Audio::GetRTPCValue("SFXVolume"), 50.0f);
    EXPECT_FLOAT_EQ(*Audio::GetRTPCValue("MusicVolume"), 100.0f) << "a missing setting is 1";

    AudioManager* manager = kestrel::Service<AudioManager>::Instance();
    manager->PlayButtonSound();
    const engine::VoiceId click = device().Of(engine::VoiceRecord::Kind::Start).back().voice;
    EXPECT_FLOAT_EQ(device().GainOf(click), 0.0f) << "muted";
    manager->MuteAll(false);
    Frames(1);
    // Master 50 and the interface bus's SFX 50, each 0.3 on the banks' volume curve.
    EXPECT_NEAR(device().GainOf(click), 0.09f, 1e-4f);
    manager->SetMasterVolume(1.0f);
    Frames(1);
    EXPECT_NEAR(device().GainOf(click), 0.3f, 1e-4f) << "the volume setting scales what already plays";
}

TEST_F(AudioComponents, TheManagerSetsTheBiomeStateWhenTheSceneHasABiome) {
    GameObject::Create("Level")->AddComponent<virel::Biome>()->Type = virel::BiomeType::BeerGarden;
    AddWithFields<AudioManager>(GameObject::Create("AudioManager"), R"({"_biomeStateName": "Biome"})");
    Frames(1);
    EXPECT_EQ(Audio::GetState("Biome"), "BeerGarden");
}

TEST_F(AudioComponents, ReadyCallbacksRunOnceWhenTheFirstManagerIsReady) {
    int early = 0;
    AudioManager::ReturnWhenReady([&] { ++early; });
    Frames(3);
    EXPECT_EQ(early, 0) << "no manager yet";
    AudioManager* manager = MakeManager();
    Frames(1);  // starts, waits a frame
    EXPECT_FALSE(manager->soundBankLoaded());
    EXPECT_EQ(early, 0);
    Frames(1);
    EXPECT_TRUE(manager->soundBankLoaded());
    EXPECT_EQ(early, 1);
    int late = 0;
    AudioManager::ReturnWhenReady([&] { ++late; });
    EXPECT_EQ(late, 1) << "a ready manager runs it at once";
    Frames(5);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 1);
}

TEST_F(AudioComponents, SmallComponentsPostTheirEventsWhenTheirPartsSay) {
    AudioManager* manager = MakeManager();
    Frames(1);
    recorder().Clear();

    GameObject* menu = GameObject::Create("Menu");
    AddWithFields<virel::MainMenuMusic>(menu, R"({"_event": "Play_Music_Lobby"})");
    Frames(2);
    EXPECT_TRUE(Posts().empty()) << "two frames after it starts";
    Frames(1);
    EXPECT_EQ(Posts(), std::vector<std::string>{"Play_Music_Lobby"});
    EXPECT_EQ(sound().currentMusic(), "music_lobby");

    recorder().Clear();
    GameObject* aura = GameObject::Create("Aura");
    aura->AddComponent<virel::BossAuraSoundTriggers>();
    aura->SetActive(false);
    aura->SetActive(true);
    EXPECT_EQ(Posts(), (std::vector<std::string>{"Play_BossAura", "Stop_BossAura", "Play_BossAura"}));
    EXPECT_EQ(recorder().posts().back().object.object.get(), aura);

    recorder().Clear();
    GameObject* bar = GameObject::Create("Bar");
    auto* progress = AddWithFields<virel::ProgressBarAudio>(
        bar, R"({"_progress": "Progress", "_start": "Play_Progress_Start", "_stop": "Play_Progress_Stop"})");
    progress->PlayStartAudio();
    progress->PlayProgressAudio(0.25f);
    progress->PlayStopAudio();
    EXPECT_EQ(Posts(), (std::vector<std::string>{"Play_Progress_Start", "Play_Progress_Stop"}));
    EXPECT_EQ(recorder().posts().front().object.object.get(), manager->gameObject()) << "through the manager";
    EXPECT_FLOAT_EQ(*Audio::GetRTPCValue("Progress"), 25.0f);

    recorder().Clear();
    manager->PlayAbilityPickedSound(static_cast<virel::AbilityTypes>(3));
    manager->PlayAbilityPickedSound(static_cast<virel::AbilityTypes>(4));
    EXPECT_EQ(Posts(), std::vector<std::string>{"Play_UI_AbilityPicked"}) << "an ability without an entry is silent";
}

TEST_F(AudioComponents, TheSlideShowMusicStartsAfterTwoAndAHalfSecondsOfGameTime) {
    GameObject* show = GameObject::Create("SlideShow");
    AddWithFields<engine::AudioSource>(show, R"({"clip": "music/music_intro.ogg", "loop": true})");
    show->AddComponent<virel::SlideshowMusicDelay>();
    GameObject* silent = GameObject::Create("NoSource");
    silent->AddComponent<virel::SlideshowMusicDelay>();
    Frames(140);  // 2.33 s
    EXPECT_TRUE(recorder().Of(engine::AudioRecord::Kind::Clip).empty());
    Frames(12);
    const auto clips = recorder().Of(engine::AudioRecord::Kind::Clip);
    ASSERT_EQ(clips.size(), 1u) << "the object without a source plays nothing";
    EXPECT_EQ(clips[0].name, "music/music_intro.ogg");
    EXPECT_EQ(device().Of(engine::VoiceRecord::Kind::Start).back().sound, "music/music_intro.ogg");
    EXPECT_TRUE(show->GetComponent<engine::AudioSource>()->isPlaying());
}

TEST_F(AudioComponents, TheLobbyAudioObjectPlaysTheLobbyMusicWhenItIsActivated) {
    GameObject* lobby = engine::Templates::Instantiate("audio/LobbyAudioEventObject", glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(lobby, nullptr);
    EXPECT_FALSE(lobby->activeSelf());
    EXPECT_TRUE(recorder().posts().empty());
    lobby->SetActive(true);
    EXPECT_EQ(Posts(), std::vector<std::string>{"Play_Music_Lobby"});
    EXPECT_EQ(sound().currentMusic(), "music_lobby");
}

TEST_F(AudioComponents, TheListenerSitsBetweenTheCameraAndTheFloorByItsRatio) {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    camera->transform()->SetPosition({0, 10, -10});
    GameObject* floor = GameObject::Create("Floor");
    floor->SetTag("floor");
    GameObject* ear = GameObject::Create("Ear");
    ear->SetTag("AudioListener");
    auto* positioner = GameObject::Create("Positioner")->AddComponent<virel::AudioListenerPositioner>();
    Frames(1);
    EXPECT_EQ(ear->transform()->position(), glm::vec3(0, 5, -5)) << "the default ratio is 0.5";
    struct Case {
        float ratio;
        glm::vec3 at;
    };
    for (const Case& c : {Case{0.0f, {0, 10, -10}}, Case{1.0f, {0, 0, 0}}, Case{1.7f, {0, 0, 0}}, Case{-3.0f, {0, 10, -10}},
                          Case{0.25f, {0, 7.5f, -7.5f}}}) {
        positioner->SetDistanceRatio(c.ratio);
        EXPECT_EQ(ear->transform()->position(), c.at) << c.ratio;
    }
    EXPECT_EQ(ear->transform()->rotation(), camera->transform()->rotation());
}

TEST_F(AudioComponents, AMissingListenerIsLoggedAndNothingMoves) {
    GameObject::Create("Floor")->SetTag("floor");
    GameObject::Create("Positioner")->AddComponent<virel::AudioListenerPositioner>();
    Frames(3);
    const std::vector<std::string> errors = _log.errors();
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& line) { return line.find("Cannot find audio listener") != std::string::npos; }),
              1);
}

} // namespace
