#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderFields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem);

namespace {

// A looping system with a tiny duration must not spin for ever on one long step.
constexpr int kMaxCyclesPerStep = 10000;

} // namespace

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
    std::vector<ParticleSystem*> targets{this};
    if (withChildren) {
        for (ParticleSystem* child : gameObject()->GetComponentsInChildren<ParticleSystem>()) {
            if (child != this) {
                targets.push_back(child);
            }
        }
    }
    return targets;
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* system : Targets(withChildren)) {
        system->PlaySelf();
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* system : Targets(withChildren)) {
        system->StopSelf(behavior);
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* system : Targets(withChildren)) {
        if (system->_state != State::Stopped) {
            system->_paused = true;
        }
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* system : Targets(withChildren)) {
        system->_particles.clear();
        if (system->_state == State::Stopping) {
            system->Finish();
        }
    }
}

void ParticleSystem::Emit(int count) {
    AddParticles(count);
    if (_state == State::Stopped && !_particles.empty()) {
        _state = State::Stopping;
        _emitting = false;
    }
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (_state != State::Stopped) {
        return true;
    }
    if (!withChildren) {
        return false;
    }
    for (const ParticleSystem* child : gameObject()->GetComponentsInChildren<ParticleSystem>()) {
        if (child != this && child->_state != State::Stopped) {
            return true;
        }
    }
    return false;
}

void ParticleSystem::PlaySelf() {
    if (_paused) {
        _paused = false;
        if (_state == State::Playing) {
            return;
        }
    }
    if (_state == State::Playing) {
        return;
    }
    _state = State::Playing;
    _emitting = true;
    _cycleTime = 0.0f;
    _rateCarry = 0.0f;
    _delayLeft = std::max(0.0f, _main.startDelay);
}

void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior) {
    _paused = false;
    if (_state == State::Stopped) {
        return;
    }
    _emitting = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
        _particles.clear();
    }
    if (_particles.empty()) {
        Finish();
    } else {
        _state = State::Stopping;
    }
}

void ParticleSystem::Finish() {
    _state = State::Stopped;
    _emitting = false;
    switch (_main.stopAction) {
    case ParticleSystemStopAction::None:
        break;
    case ParticleSystemStopAction::Disable:
        gameObject()->SetActive(false);
        break;
    case ParticleSystemStopAction::Destroy:
        Object::Destroy(gameObject());
        break;
    }
}

void ParticleSystem::AddParticles(int count) {
    const int room = std::max(0, std::min(_main.maxParticles, kParticleLimit) - particleCount());
    const int added = std::clamp(count, 0, room);
    if (!_renderer.enabled) {
        _particles.insert(_particles.end(), static_cast<std::size_t>(added), Particle{});
        return;
    }
    if (_random == 0) {
        _random = static_cast<std::uint32_t>(GetInstanceID()) * 2654435761u | 1u;
    }
    auto next = [this] {
        // xorshift32: the effect's own sequence.
        _random ^= _random << 13;
        _random ^= _random >> 17;
        _random ^= _random << 5;
        return static_cast<float>(_random & 0xFFFFFF) / static_cast<float>(0x1000000);
    };
    const Transform* t = transform();
    const glm::vec3 origin = t->position();
    const glm::quat rotation = t->rotation();
    const float spread = glm::radians(std::clamp(_renderer.spread, 0.0f, 180.0f));
    for (int i = 0; i < added; ++i) {
        const float azimuth = next() * 6.2831853f;
        // Uniform over the cone's cap.
        const float cosPolar = 1.0f - next() * (1.0f - std::cos(spread));
        const float sinPolar = std::sqrt(std::max(0.0f, 1.0f - cosPolar * cosPolar));
        const glm::vec3 local(sinPolar * std::cos(azimuth), cosPolar, sinPolar * std::sin(azimuth));
        const glm::vec3 direction = rotation * local;
        Particle p;
        p.position = origin + direction * (_renderer.radius * next());
        p.velocity = direction * _renderer.startSpeed;
        _particles.push_back(p);
    }
}

void ParticleSystem::Emit(float from, float to, float rateSeconds) {
    if (!_emission.enabled) {
        return;
    }
    // In doubles and bounded by the room left: a huge rate must not overflow the count.
    const double carry = static_cast<double>(_rateCarry) +
                         static_cast<double>(std::max(0.0f, _emission.rateOverTime)) * static_cast<double>(rateSeconds);
    const double room = static_cast<double>(std::max(0, std::min(_main.maxParticles, kParticleLimit) - particleCount()));
    const double whole = std::isfinite(carry) ? std::floor(carry) : room;
    _rateCarry = std::isfinite(carry) ? static_cast<float>(carry - whole) : 0.0f;
    AddParticles(static_cast<int>(std::min(whole, room)));
    // Half-open spans tile the cycle, so each burst fires once per cycle.
    for (const Burst& burst : _emission.bursts) {
        if (burst.time >= from && burst.time < to) {
            AddParticles(burst.count);
        }
    }
}

void ParticleSystem::Simulate(float seconds) {
    if (_paused || _state == State::Stopped) {
        return;
    }
    const float dt = seconds * _main.simulationSpeed;
    if (!(dt > 0.0f)) {
        return;
    }
    const float lifetime = _main.startLifetime;
    const float fall = _renderer.enabled ? 9.81f * _renderer.gravity * dt : 0.0f;
    for (Particle& p : _particles) {
        p.age += dt;
        if (_renderer.enabled) {
            p.velocity.y -= fall;
            p.position += p.velocity * dt;
        }
    }
    std::erase_if(_particles, [lifetime](const Particle& p) { return p.age >= lifetime; });

    if (_state == State::Playing && _emitting) {
        float left = dt;
        const float delay = std::min(left, _delayLeft);
        _delayLeft -= delay;
        left -= delay;
        if (!(_main.duration > 0.0f)) {
            _emitting = false;
        }
        for (int cycles = 0; left > 0.0f && _emitting && cycles < kMaxCyclesPerStep; ++cycles) {
            const float room = _main.duration - _cycleTime;
            const bool reachesEnd = left >= room;
            const float step = reachesEnd ? room : left;
            Emit(_cycleTime, _cycleTime + step, step);
            left -= step;
            if (!reachesEnd) {
                _cycleTime += step;
            } else {
                if (_main.loop) {
                    _cycleTime = 0.0f;
                } else {
                    _cycleTime = _main.duration;
                    _emitting = false;
                }
            }
        }
    }
    if (!_emitting && _particles.empty()) {
        Finish();
    }
}

void ParticleSystem::OnEnable() {
    if (_main.playOnAwake) {
        PlaySelf();
    }
}

void ParticleSystem::OnDisable() {
    // A hidden effect keeps nothing: shown again, it starts over.
    _particles.clear();
    _state = State::Stopped;
    _emitting = false;
    _paused = false;
}

void ParticleSystem::Update() {
    Simulate(_main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystem::Serialize(Archive& archive) {
    archive.Field("main", _main);
    archive.Field("emission", _emission);
    if (archive.IsWriting()) {
        const Color& c = _renderer.startColor;
        (*archive.output())["renderer"] = Json{{"enabled", _renderer.enabled},     {"startSpeed", _renderer.startSpeed},
                                               {"startSize", _renderer.startSize}, {"startColor", {c.r, c.g, c.b, c.a}},
                                               {"gravity", _renderer.gravity},     {"spread", _renderer.spread},
                                               {"radius", _renderer.radius},       {"endSize", _renderer.endSize},
                                               {"endAlpha", _renderer.endAlpha}};
    } else if (const Json* in = archive.input(); in != nullptr && in->is_object() && in->contains("renderer")) {
        Archive module = Archive::Reader((*in)["renderer"], archive.context() + ".renderer");
        module.Field("enabled", _renderer.enabled);
        module.Field("startSpeed", _renderer.startSpeed);
        module.Field("startSize", _renderer.startSize);
        glm::vec4 color = _renderer.startColor.ToVector();
        VectorField(module, "startColor", color);
        _renderer.startColor = Color(color);
        module.Field("gravity", _renderer.gravity);
        module.Field("spread", _renderer.spread);
        module.Field("radius", _renderer.radius);
        module.Field("endSize", _renderer.endSize);
        module.Field("endAlpha", _renderer.endAlpha);
    }
    if (archive.IsReading()) {
        if (!(_main.duration > 0.0f)) {
            Debug::LogError(archive.context() + ": main.duration must be above 0; 5 is used", this);
            _main.duration = 5.0f;
        }
        if (_main.maxParticles < 0) {
            Debug::LogError(archive.context() + ": main.maxParticles must not be negative; 0 is used", this);
            _main.maxParticles = 0;
        }
        if (_main.maxParticles > kParticleLimit) {
            Debug::LogError(archive.context() + ": main.maxParticles " + std::to_string(_main.maxParticles) +
                                " is above the limit of " + std::to_string(kParticleLimit) + "; the limit is used",
                            this);
            _main.maxParticles = kParticleLimit;
        }
    }
}

} // namespace engine
