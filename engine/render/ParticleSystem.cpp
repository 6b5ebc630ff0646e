#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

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
        system->_ages.clear();
        if (system->_state == State::Stopping) {
            system->Finish();
        }
    }
}

void ParticleSystem::Emit(int count) {
    AddParticles(count);
    if (_state == State::Stopped && !_ages.empty()) {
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
        _ages.clear();
    }
    if (_ages.empty()) {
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
    _ages.insert(_ages.end(), static_cast<std::size_t>(added), 0.0f);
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
    for (float& age : _ages) {
        age += dt;
    }
    std::erase_if(_ages, [lifetime](float age) { return age >= lifetime; });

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
    if (!_emitting && _ages.empty()) {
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
    _ages.clear();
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
