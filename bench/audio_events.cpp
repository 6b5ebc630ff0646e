// One frame in which the game posts 1,000 sound events through the audio
// facade onto 50 emitters around the listener, over the shipped banks (switch
// tables, parameter curves, distance attenuation, 32 voices as on the mixer),
// followed by that frame's audio update. The sounds of each round are stopped
// and cleared outside the timing, so every round starts from the same state.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Application.h"

namespace {

void BM_PostThousandEventsInAFrame(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "virel-bench-audio";
    engine::Application::SetPersistentDataPath(folder.string());
    {
        engine::Engine engine;
        if (!engine::Audio::UseSoundEngine(false)) {
            state.SkipWithError("the sound banks did not load");
            return;
        }
        engine::GameObject* ear = engine::GameObject::Create("Ear");
        ear->transform()->SetPosition({3.5f, 6.0f, 0.0f});
        ear->AddComponent<engine::AudioListener>();
        std::vector<engine::GameObject*> emitters;
        for (int i = 0; i < 50; ++i) {
            engine::GameObject* emitter = engine::GameObject::Create("Emitter");
            emitter->transform()->SetPosition({static_cast<float>(i % 8), 0.0f, static_cast<float>(i / 8)});
            engine::Audio::SetSwitch("BounceSurface", i % 2 == 0 ? "Stone" : "Wood", emitter);
            engine::Audio::SetRTPCValue("BallImpact", static_cast<float>(i), emitter);
            emitters.push_back(emitter);
        }
        const std::array<const char*, 8> events = {"Play_BallBounce", "Play_UI_Button", "Play_Footstep",
                                                   "Play_EnemyDamagedByBall", "Play_AbilityToggleOn",
                                                   "Play_PlayerSelected", "Play_Memoria_Heal", "Play_BallCatch"};
        engine.Frame(1.0f / 60.0f);
        for (auto _ : state) {
            for (int i = 0; i < 1000; ++i) {
                engine::Audio::PostEvent(events[static_cast<std::size_t>(i) % events.size()],
                                         emitters[static_cast<std::size_t>(i) % emitters.size()]);
            }
            engine::AudioSystem::Existing()->EndFrame();
            state.PauseTiming();
            engine::Audio::StopAll();
            engine::AudioSystem::Existing()->EndFrame();
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * 1000);
    }
    std::filesystem::remove_all(folder, ec);
}

} // namespace

BENCHMARK(BM_PostThousandEventsInAFrame)->Unit(benchmark::kMillisecond);
