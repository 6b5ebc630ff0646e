#include "game/Audio/AudioOneShot.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioEmitter.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace virel {

namespace {

const bool g_registered = [] {
    engine::Engine::RegisterStartupHook(engine::StartupPhase::AfterSceneLoad, &AudioOneShot::FillPool);
    return true;
}();

constexpr std::size_t kGrowBy = 5;

} // namespace

void AudioOneShot::FillPool() {
    // Emitters of an engine that is gone read as dead: a new engine starts a new pool.
    std::erase_if(s_available, [](const engine::Ref<engine::GameObject>& e) { return !e; });
    std::erase_if(s_inUse, [](const auto& entry) { return !entry.second; });
    if (s_available.size() + s_inUse.size() < INITIAL_POOL_SIZE) {
        AddEmitters(INITIAL_POOL_SIZE - s_available.size() - s_inUse.size());
    }
}

void AudioOneShot::AddEmitters(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        engine::GameObject* emitter = engine::GameObject::Create("AUDIO_TEMP");
        emitter->SetHideFlags(engine::HideInHierarchy);
        engine::DontDestroyOnLoad(emitter);
        engine::AudioEmitter::GetOrAdd(emitter);
        s_available.emplace_back(emitter);
    }
}

engine::GameObject* AudioOneShot::TakeEmitter(const glm::vec3& position) {
    while (!s_available.empty() && !s_available.back()) {
        s_available.pop_back();
    }
    if (s_available.empty()) {
        FillPool();
        if (s_available.empty()) {
            AddEmitters(kGrowBy);
        }
    }
    engine::GameObject* emitter = s_available.back().get();
    s_available.pop_back();
    emitter->transform()->SetPosition(position);
    s_inUse[emitter->GetInstanceID()] = engine::Ref<engine::GameObject>(emitter);
    return emitter;
}

void AudioOneShot::Play(const engine::AudioEvent& audioEvent, const engine::AudioParameter* parameter, float value,
                        const engine::AudioSwitch* audioSwitch, const glm::vec3& position) {
    if (!audioEvent.IsValid()) {
        return;
    }
    engine::GameObject* emitter = TakeEmitter(position);
    if (audioSwitch != nullptr) {
        audioSwitch->SetValue(emitter);
    }
    if (parameter != nullptr) {
        parameter->SetValue(emitter, value);
    }
    if (engine::Audio::PostEvent(audioEvent.name, emitter, &AudioOneShot::OnEventEnded) == engine::kInvalidPlayingId) {
        // Nothing will report its end: it goes straight back.
        s_inUse.erase(emitter->GetInstanceID());
        s_available.emplace_back(emitter);
    }
}

void AudioOneShot::OnEventEnded(const engine::AudioEventEnd& end) {
    auto it = s_inUse.find(end.objectInstanceId);
    if (it == s_inUse.end()) {
        return;
    }
    engine::Ref<engine::GameObject> emitter = it->second;
    s_inUse.erase(it);
    if (emitter) {
        s_available.push_back(emitter);
    }
}

void AudioOneShot::PlayOneShot(const engine::AudioEvent& audioEvent, const glm::vec3& position) {
    Play(audioEvent, nullptr, 0.0f, nullptr, position);
}

void AudioOneShot::PlayOneShot(const engine::AudioEvent& audioEvent, const engine::AudioSwitch& audioSwitch,
                               const glm::vec3& position) {
    Play(audioEvent, nullptr, 0.0f, &audioSwitch, position);
}

void AudioOneShot::PlayOneShot(const engine::AudioEvent& audioEvent, const engine::AudioParameter& parameter,
                               float value, const glm::vec3& position) {
    Play(audioEvent, &parameter, value, nullptr, position);
}

void AudioOneShot::PlayOneShot(const engine::AudioEvent& audioEvent, const engine::AudioParameter& parameter,
                               float value, const engine::AudioSwitch& audioSwitch, const glm::vec3& position) {
    Play(audioEvent, &parameter, value, &audioSwitch, position);
}

} // namespace virel
