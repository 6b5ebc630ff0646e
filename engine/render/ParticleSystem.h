#pragma once
// A particle effect as state. Particles are counted, not drawn here: while
// playing, the system emits at its rate and bursts over its duration (looping
// or once), every particle lives startLifetime seconds of the system's time
// (scaled game time unless useUnscaledTime, times simulationSpeed), and the
// system stops once it emits no more and its last particle has died.
//
// Play, Stop, Pause and Clear act on the particle systems of the object's
// active children too unless withChildren is false.
//
// With its "renderer" module enabled the system also moves its particles and
// the renderer draws them as camera-facing squares: each leaves the object's
// position (within `radius`) at `startSpeed` in a cone of `spread` degrees
// around the object's up axis, falls by `gravity` x 9.81, and shrinks and
// fades towards `endSize` and `endAlpha` of its start over its lifetime.
// Directions come from the system's own random sequence, so drawing never
// changes the game's random draws.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/io/Json.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };
// What happens to the object when the system stops by itself or after Stop.
enum class ParticleSystemStopAction { None = 0, Disable = 1, Destroy = 2 };

class ParticleSystem final : public Component {
public:
    // The most particles one system keeps alive; a larger maxParticles in data is logged and bounded.
    static constexpr int kParticleLimit = 10000;

    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        float startDelay = 0.0f;
        float startLifetime = 5.0f;
        int maxParticles = 1000;
        bool playOnAwake = true;
        float simulationSpeed = 1.0f;
        bool useUnscaledTime = false;
        ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    };
    struct Burst {
        float time = 0.0f;  // seconds into each cycle
        int count = 1;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;  // particles per second
        std::vector<Burst> bursts;
    };

    struct RenderModule {
        bool enabled = false;
        float startSpeed = 2.0f;
        float startSize = 0.15f;
        Color startColor = Color::White();
        float gravity = 1.0f;
        float spread = 60.0f;
        float radius = 0.0f;
        float endSize = 0.0f;
        float endAlpha = 0.0f;
    };
    struct Particle {
        float age = 0.0f;
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
    };

    MainModule& main() { return _main; }
    const MainModule& main() const { return _main; }
    EmissionModule& emission() { return _emission; }
    RenderModule& renderer() { return _renderer; }
    const RenderModule& renderer() const { return _renderer; }
    // The live particles (moved only with the renderer module on).
    const std::vector<Particle>& particles() const { return _particles; }
    const EmissionModule& emission() const { return _emission; }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    // Removes the live particles; emission goes on.
    void Clear(bool withChildren = true);
    // Adds particles now (up to maxParticles), whether playing or not.
    void Emit(int count);

    bool isPlaying() const { return _state == State::Playing && !_paused; }
    bool isPaused() const { return _paused; }
    // Not playing and no particle left.
    bool isStopped() const { return _state == State::Stopped; }
    bool isEmitting() const { return _state == State::Playing && !_paused && _emitting; }
    // Playing, paused or with particles left (on this or, withChildren, any child system).
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(_particles.size()); }
    // Seconds into the current cycle.
    float time() const { return _cycleTime; }

    // Advances the system by seconds of its own time (before simulationSpeed); the frame loop calls it.
    void Simulate(float seconds);

    void Serialize(Archive& archive) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class State { Stopped, Playing, Stopping };

    std::vector<ParticleSystem*> Targets(bool withChildren);
    void PlaySelf();
    void StopSelf(ParticleSystemStopBehavior behavior);
    void Emit(float from, float to, float rateSeconds);
    void AddParticles(int count);
    void Finish();

    MainModule _main;
    EmissionModule _emission;
    State _state = State::Stopped;
    bool _paused = false;
    bool _emitting = false;
    float _delayLeft = 0.0f;
    float _cycleTime = 0.0f;
    float _rateCarry = 0.0f;
    std::vector<Particle> _particles;
    RenderModule _renderer;
    std::uint32_t _random = 0;
};

ENGINE_JSON_FIELDS(ParticleSystem::MainModule, duration, loop, startDelay, startLifetime, maxParticles, playOnAwake,
                   simulationSpeed, useUnscaledTime, stopAction)
ENGINE_JSON_FIELDS(ParticleSystem::Burst, time, count)
ENGINE_JSON_FIELDS(ParticleSystem::EmissionModule, enabled, rateOverTime, bursts)

} // namespace engine
