#pragma once
// Sounds from a point in the world that has no object of its own (a ball
// bouncing off a wall) play on pooled, hidden emitter objects that survive
// scene loads. An emitter goes back to the pool when the middleware reports
// the end of its event; the pool grows by 5 whenever it runs dry and never
// shrinks, so playback never waits for an emitter.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioEvent.h"
#include "engine/audio/AudioParameter.h"
#include "engine/audio/AudioSwitch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
struct AudioEventEnd;
}

namespace virel {

class AudioOneShot {
public:
    static constexpr std::size_t INITIAL_POOL_SIZE = 20;

    // Each does nothing, and takes no emitter, when the event is unset.
    static void PlayOneShot(const engine::AudioEvent& audioEvent, const glm::vec3& position);
    static void PlayOneShot(const engine::AudioEvent& audioEvent, const engine::AudioSwitch& audioSwitch,
                            const glm::vec3& position);
    static void PlayOneShot(const engine::AudioEvent& audioEvent, const engine::AudioParameter& parameter, float value,
                            const glm::vec3& position);
    static void PlayOneShot(const engine::AudioEvent& audioEvent, const engine::AudioParameter& parameter, float value,
                            const engine::AudioSwitch& audioSwitch, const glm::vec3& position);

    // Fills the pool (the start-up hook after the first scene; tests call it for a fresh engine).
    static void FillPool();
    static std::size_t availableCount() { return s_available.size(); }
    static std::size_t inUseCount() { return s_inUse.size(); }
    // Idle emitters, the next one taken last.
    static const std::vector<engine::Ref<engine::GameObject>>& available() { return s_available; }

private:
    static void AddEmitters(std::size_t count);
    static engine::GameObject* TakeEmitter(const glm::vec3& position);
    static void Play(const engine::AudioEvent& audioEvent, const engine::AudioParameter* parameter, float value,
                     const engine::AudioSwitch* audioSwitch, const glm::vec3& position);
    static void OnEventEnded(const engine::AudioEventEnd& end);

    static inline std::vector<engine::Ref<engine::GameObject>> s_available;
    static inline std::unordered_map<int, engine::Ref<engine::GameObject>> s_inUse;
};

} // namespace virel
