#include "engine/audio/SoundEngine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <glm/geometric.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Application.h"
#include "engine/io/Resources.h"

namespace engine {
namespace {

constexpr float kGainEpsilon = 0.0005f;

bool Matches(const std::string& event, const AudioAction& action, int objectId, int posterId) {
    return event == action.event && (action.globalScope || objectId == posterId);
}

} // namespace

SoundEngine::SoundEngine(std::unique_ptr<IAudioDevice> device) : _device(std::move(device)) {}

SoundEngine::~SoundEngine() {
    // The device outlives nothing of ours: stop what sounds so no callback is left to deliver.
    for (auto& [id, instance] : _instances) {
        for (Voice& voice : instance.voices) {
            _device->Stop(voice.id);
        }
    }
    for (MusicVoice& music : _music) {
        _device->Stop(music.voice.id);
    }
}

bool SoundEngine::LoadBanks() {
    const std::string root = (std::filesystem::path(Application::dataPath()) / "audio").string();
    _soundRoot = root;
    const auto banks = Resources::LoadAllJson("audio/banks");
    for (const auto& [name, json] : banks) {
        LoadBank(json, name, root);
    }
    if (banks.empty()) {
        Debug::LogError("Audio: no sound banks in the audio folder");
    }
    // Checked once all banks are in, as an event may play on a bus another bank declares.
    for (const auto& [name, event] : _events) {
        for (const AudioAction& action : event.actions) {
            const bool plays = action.type == AudioAction::Type::Play || action.type == AudioAction::Type::Music;
            if (plays && _buses.count(action.bus) == 0) {
                Debug::LogWarning("Audio: event '" + name + "' plays on unknown bus '" + action.bus + "'");
            }
        }
    }
    _loaded = !banks.empty();
    return _loaded;
}

bool SoundEngine::LoadBank(const Json& json, const std::string& bankName, const std::string& soundRoot) {
    if (_soundRoot.empty()) {
        _soundRoot = soundRoot;
    }
    AudioBank bank;
    if (!bank.Load(json, bankName)) {
        return false;
    }
    for (const auto& [name, sound] : bank.sounds()) {
        const std::string path = (std::filesystem::path(soundRoot) / sound.file).string();
        std::shared_ptr<const SoundClip> clip = SoundClip::Load(path);
        if (!clip) {
            continue;  // logged by the clip; events that use it play the rest
        }
        _clips[name] = LoadedSound{std::move(clip), sound.volume};
    }
    for (const auto& [name, bus] : bank.buses()) {
        _buses[name] = bus;
    }
    _busGains.clear();
    for (const auto& [group, values] : bank.states()) {
        for (const auto& [value, effect] : values) {
            _stateEffects[group][value] = effect;
        }
    }
    for (const auto& [name, event] : bank.events()) {
        if (_events.count(name) != 0) {
            // Replacing keeps old instances pointing at freed actions: stop them first.
            for (auto& [id, instance] : _instances) {
                if (instance.event == name) {
                    for (Voice& voice : instance.voices) {
                        _device->Stop(voice.id);
                    }
                    instance.voices.clear();
                }
            }
        }
        auto [slot, added] = _events.insert_or_assign(name, event);
        _eventIndex[std::string_view(slot->first)] = &slot->second;
        _eventIds[Audio::GetIDFromString(name)] = name;
    }
    _loaded = true;
    return true;
}

std::string SoundEngine::NameOfEvent(std::uint32_t id) const {
    auto it = _eventIds.find(id);
    return it == _eventIds.end() ? std::string() : it->second;
}

std::string SoundEngine::currentMusic() const {
    for (auto it = _music.rbegin(); it != _music.rend(); ++it) {
        if (!it->voice.stopWhenSilent) {
            return it->sound;
        }
    }
    return std::string();
}

float SoundEngine::NextRandom() {
    _random ^= _random << 13;
    _random ^= _random >> 17;
    _random ^= _random << 5;
    return static_cast<float>(_random & 0xFFFFFFu) / static_cast<float>(0x1000000);
}

std::optional<float> SoundEngine::Parameter(const std::string& name, int objectId) const {
    if (auto object = _objectParameters.find(objectId); object != _objectParameters.end()) {
        if (auto it = object->second.find(name); it != object->second.end()) {
            return it->second;
        }
    }
    if (auto it = _globalParameters.find(name); it != _globalParameters.end()) {
        return it->second;
    }
    return std::nullopt;
}

float SoundEngine::BusGain(std::string_view busName) const {
    float gain = 1.0f;
    std::string_view name = busName;
    for (int depth = 0; depth < 16 && !name.empty(); ++depth) {  // a cycle in designer data stops here
        auto bus = _buses.find(name);
        if (bus == _buses.end()) {
            break;
        }
        gain *= bus->second.volume;
        if (!bus->second.volumeParameter.empty()) {
            if (std::optional<float> value = Parameter(bus->second.volumeParameter, 0)) {
                gain *= bus->second.volumeCurve.Evaluate(*value);
            }
        }
        for (const auto& [group, state] : _states) {
            auto effects = _stateEffects.find(group);
            if (effects == _stateEffects.end()) {
                continue;
            }
            auto effect = effects->second.find(state);
            if (effect == effects->second.end()) {
                continue;
            }
            if (auto factor = effect->second.find(name); factor != effect->second.end()) {
                gain *= factor->second;
            }
        }
        name = bus->second.parent;
    }
    return gain;
}

bool SoundEngine::BusPaused(std::string_view busName) const {
    std::string_view name = busName;
    for (int depth = 0; depth < 16 && !name.empty(); ++depth) {
        if (_pausedBuses.count(name) != 0) {
            return true;
        }
        auto bus = _buses.find(name);
        if (bus == _buses.end()) {
            break;
        }
        name = bus->second.parent;
    }
    return false;
}

float SoundEngine::CachedBusGain(const std::string& bus) {
    auto it = _busGains.find(bus);
    if (it == _busGains.end()) {
        it = _busGains.emplace(bus, BusGain(bus)).first;
    }
    return it->second;
}

bool SoundEngine::Listener(glm::vec3& position, glm::vec3& right) {
    const int frame = Time::frameCount();
    if (frame != _listenerFrame) {
        _listenerFrame = frame;
        const AudioSystem* system = AudioSystem::Existing();
        const AudioListener* listener = system != nullptr ? system->listener() : nullptr;
        _hasListener = listener != nullptr && IsAlive(listener);
        if (_hasListener) {
            const Transform* ear = listener->gameObject()->transform();
            _listenerPosition = ear->position();
            _listenerRight = ear->right();
        }
    }
    position = _listenerPosition;
    right = _listenerRight;
    return _hasListener;
}

float SoundEngine::VoiceGain(const Voice& voice, const Instance* instance, const std::string& bus, float& pan) {
    float gain = voice.baseGain * voice.fade * CachedBusGain(bus);
    pan = 0.0f;
    const AudioAction* action = voice.action;
    if (action == nullptr || instance == nullptr) {
        return gain;
    }
    for (const AudioParameterBinding& binding : action->parameters) {
        if (binding.target != AudioTarget::Volume) {
            continue;
        }
        if (std::optional<float> value = Parameter(binding.parameter, instance->objectId)) {
            gain *= std::max(0.0f, binding.curve.Evaluate(*value));
        }
    }
    if (action->maxDistance > 0.0f) {
        glm::vec3 earPosition;
        glm::vec3 earRight;
        if (Listener(earPosition, earRight)) {
            const glm::vec3 offset = instance->position - earPosition;
            const float distance = glm::length(offset);
            if (distance > action->minDistance) {
                gain *= std::clamp(1.0f - (distance - action->minDistance) / (action->maxDistance - action->minDistance),
                                   0.0f, 1.0f);
            }
            if (distance > 1e-4f) {
                pan = std::clamp(glm::dot(offset / distance, earRight), -1.0f, 1.0f);
            }
        }
    }
    return gain;
}

const std::vector<std::string>* SoundEngine::Choose(const AudioSoundChoice& choice, int objectId) const {
    if (choice.kind == AudioSoundChoice::Kind::List) {
        return &choice.sounds;
    }
    std::string value;
    if (choice.kind == AudioSoundChoice::Kind::Switch) {
        if (auto object = _objectSwitches.find(objectId); object != _objectSwitches.end()) {
            if (auto it = object->second.find(choice.group); it != object->second.end()) {
                value = it->second;
            }
        }
    } else if (auto it = _states.find(choice.group); it != _states.end()) {
        value = it->second;
    }
    if (auto it = choice.cases.find(value); it != choice.cases.end()) {
        return &it->second;
    }
    return &choice.fallback;
}

void SoundEngine::Play(const AudioAction& action, Instance& instance) {
    const std::vector<std::string>* names = Choose(action.sound, instance.objectId);
    if (names == nullptr || names->empty()) {
        return;
    }
    const std::string& name =
        names->size() == 1 ? names->front()
                           : (*names)[std::min(names->size() - 1, static_cast<std::size_t>(NextRandom() * names->size()))];
    auto clip = _clips.find(name);
    if (clip == _clips.end()) {
        return;
    }
    Voice voice;
    voice.action = &action;
    voice.baseGain = action.volume * clip->second.volume;
    if (action.fade > 0.0f) {
        voice.fade = 0.0f;
        voice.fadeRate = 1.0f / action.fade;
    }
    float pitch = action.pitch;
    if (action.pitchVariation > 0.0f) {
        pitch *= 1.0f + action.pitchVariation * (2.0f * NextRandom() - 1.0f);
    }
    for (const AudioParameterBinding& binding : action.parameters) {
        if (binding.target == AudioTarget::Pitch) {
            if (std::optional<float> value = Parameter(binding.parameter, instance.objectId)) {
                pitch *= binding.curve.Evaluate(*value);
            }
        }
    }
    VoiceStart start;
    start.clip = clip->second.clip;
    start.sound = name;
    start.pitch = std::clamp(pitch, 0.25f, 4.0f);
    start.loop = action.loop;
    start.gain = VoiceGain(voice, &instance, action.bus, start.pan);
    voice.id = _device->Start(start);
    if (voice.id == kNoVoice) {
        return;
    }
    voice.sentGain = start.gain;
    voice.sentPan = start.pan;
    if (instance.paused || BusPaused(action.bus)) {
        _device->Pause(voice.id);
        voice.devicePaused = true;
    }
    instance.voices.push_back(voice);
}

void SoundEngine::Music(const AudioAction& action, const Instance& instance) {
    const std::vector<std::string>* names = Choose(action.sound, instance.objectId);
    const std::string track = names != nullptr && !names->empty() ? names->front() : std::string();
    if (!track.empty() && track == currentMusic()) {
        return;
    }
    for (MusicVoice& music : _music) {
        StopVoice(music.voice, action.fade);
    }
    auto clip = _clips.find(track);
    if (clip == _clips.end()) {
        return;
    }
    MusicVoice music;
    music.sound = track;
    music.bus = action.bus;
    music.voice.action = &action;
    music.voice.baseGain = action.volume * clip->second.volume;
    if (action.fade > 0.0f) {
        music.voice.fade = 0.0f;
        music.voice.fadeRate = 1.0f / action.fade;
    }
    VoiceStart start;
    start.clip = clip->second.clip;
    start.sound = track;
    start.loop = true;
    start.gain = VoiceGain(music.voice, nullptr, music.bus, start.pan);
    music.voice.id = _device->Start(start);
    if (music.voice.id == kNoVoice) {
        return;
    }
    music.voice.sentGain = start.gain;
    if (BusPaused(music.bus)) {
        _device->Pause(music.voice.id);
        music.voice.devicePaused = true;
    }
    _music.push_back(std::move(music));
}

void SoundEngine::StopVoice(Voice& voice, float fade) {
    if (fade <= 0.0f) {
        _device->Stop(voice.id);
        return;
    }
    voice.fadeTarget = 0.0f;
    voice.fadeRate = std::max(voice.fadeRate, voice.fade / fade);
    voice.stopWhenSilent = true;
}

void SoundEngine::Run(const AudioAction& action, Instance& poster) {
    switch (action.type) {
    case AudioAction::Type::Play:
        Play(action, poster);
        break;
    case AudioAction::Type::Music:
        Music(action, poster);
        break;
    case AudioAction::Type::Stop:
    case AudioAction::Type::Pause:
    case AudioAction::Type::Resume:
        for (auto& [id, instance] : _instances) {
            if (!Matches(instance.event, action, instance.objectId, poster.objectId)) {
                continue;
            }
            if (action.type == AudioAction::Type::Stop) {
                for (Voice& voice : instance.voices) {
                    StopVoice(voice, action.fade);
                }
            } else {
                instance.paused = action.type == AudioAction::Type::Pause;
            }
        }
        break;
    case AudioAction::Type::PauseBus:
        _pausedBuses.insert(action.bus);
        break;
    case AudioAction::Type::ResumeBus:
        _pausedBuses.erase(action.bus);
        break;
    case AudioAction::Type::SetState:
        _states[action.group] = action.state;
        _busGains.clear();
        break;
    case AudioAction::Type::StopAll:
        for (auto& [id, instance] : _instances) {
            for (Voice& voice : instance.voices) {
                StopVoice(voice, action.fade);
            }
        }
        for (MusicVoice& music : _music) {
            StopVoice(music.voice, action.fade);
        }
        break;
    }
}

void SoundEngine::PostEvent(PlayingId id, const std::string& eventName, const AudioObjectInfo& object,
                            const AudioEndCallback& onEnd) {
    Instance instance;
    instance.id = id;
    instance.event = eventName;
    instance.objectId = object.instanceId;
    instance.object = object.object;
    if (GameObject* target = object.object.get()) {
        instance.position = target->transform()->position();
    }
    instance.onEnd = onEnd;
    auto event = _eventIndex.find(std::string_view(eventName));
    auto [slot, inserted] = _instances.emplace(id, std::move(instance));
    if (event == _eventIndex.end()) {
        if (_warnedEvents.insert(eventName).second) {
            Debug::LogWarning("Audio: no event '" + eventName + "' in the sound banks");
        }
        return;  // ends, with its callback, at the next update
    }
    for (const AudioAction& action : event->second->actions) {
        Run(action, slot->second);
    }
}

void SoundEngine::PlayClip(PlayingId id, const std::string& file, const std::string& bus, float volume, bool loop,
                           const AudioObjectInfo& object) {
    if (file.empty() || file.find("..") != std::string::npos || file.front() == '/') {
        Debug::LogError("Audio: a clip must be a file inside the audio folder, not '" + file + "'");
        StartOwnVoice(id, nullptr, file, bus, volume, loop, object);
        return;
    }
    const std::string path = (std::filesystem::path(_soundRoot) / file).string();
    StartOwnVoice(id, SoundClip::Load(path), file, bus, volume, loop, object);
}

void SoundEngine::PlaySound(PlayingId id, std::shared_ptr<const SoundClip> clip, const std::string& bus, float volume,
                            bool loop, const AudioObjectInfo& object) {
    const std::string name = clip != nullptr ? clip->path() : std::string();
    StartOwnVoice(id, std::move(clip), name, bus, volume, loop, object);
}

void SoundEngine::StartOwnVoice(PlayingId id, std::shared_ptr<const SoundClip> clip, const std::string& name,
                                const std::string& bus, float volume, bool loop, const AudioObjectInfo& object) {
    Instance instance;
    instance.id = id;
    instance.event = name;
    instance.objectId = object.instanceId;
    instance.object = object.object;
    if (GameObject* target = object.object.get()) {
        instance.position = target->transform()->position();
    }
    auto [slot, inserted] = _instances.emplace(id, std::move(instance));
    if (!clip) {
        return;
    }
    auto action = std::make_shared<AudioAction>();
    action->bus = bus;
    action->volume = volume;
    action->loop = loop;
    slot->second.ownAction = action;
    Voice voice;
    voice.action = action.get();
    voice.baseGain = volume;
    VoiceStart start;
    start.clip = clip;
    start.sound = name;
    start.loop = loop;
    start.gain = VoiceGain(voice, &slot->second, bus, start.pan);
    voice.id = _device->Start(start);
    if (voice.id == kNoVoice) {
        return;
    }
    voice.sentGain = start.gain;
    if (BusPaused(bus)) {
        _device->Pause(voice.id);
        voice.devicePaused = true;
    }
    slot->second.voices.push_back(voice);
}

void SoundEngine::StopPlaying(PlayingId id) {
    if (auto it = _instances.find(id); it != _instances.end()) {
        for (Voice& voice : it->second.voices) {
            _device->Stop(voice.id);
        }
    }
}

void SoundEngine::SetSwitch(const std::string& group, const std::string& value, const AudioObjectInfo& object) {
    _objectSwitches[object.instanceId][group] = value;
}

void SoundEngine::SetState(const std::string& group, const std::string& state) {
    _states[group] = state;
    _busGains.clear();
}

void SoundEngine::SetParameter(const std::string& name, float value, const AudioObjectInfo* object) {
    if (object == nullptr) {
        _globalParameters[name] = value;
        _busGains.clear();
    } else {
        _objectParameters[object->instanceId][name] = value;
    }
}

void SoundEngine::StopAll() {
    for (auto& [id, instance] : _instances) {
        for (Voice& voice : instance.voices) {
            _device->Stop(voice.id);
        }
    }
    for (MusicVoice& music : _music) {
        _device->Stop(music.voice.id);
    }
}

void SoundEngine::ObjectRemoved(const AudioObjectInfo& object) {
    for (auto& [id, instance] : _instances) {
        if (instance.objectId == object.instanceId) {
            for (Voice& voice : instance.voices) {
                _device->Stop(voice.id);
            }
        }
    }
    _objectParameters.erase(object.instanceId);
    _objectSwitches.erase(object.instanceId);
}

void SoundEngine::Refresh(Voice& voice, const Instance* instance, const std::string& bus, float dt) {
    if (voice.fadeRate > 0.0f && voice.fade != voice.fadeTarget) {
        const float step = voice.fadeRate * dt;
        voice.fade = voice.fade < voice.fadeTarget ? std::min(voice.fadeTarget, voice.fade + step)
                                                   : std::max(voice.fadeTarget, voice.fade - step);
    }
    if (voice.stopWhenSilent && voice.fade <= 0.0f) {
        _device->Stop(voice.id);
        return;
    }
    const bool paused = (instance != nullptr && instance->paused) || BusPaused(bus);
    if (paused != voice.devicePaused) {
        paused ? _device->Pause(voice.id) : _device->Resume(voice.id);
        voice.devicePaused = paused;
    }
    float pan = 0.0f;
    const float gain = VoiceGain(voice, instance, bus, pan);
    if (std::abs(gain - voice.sentGain) > kGainEpsilon || std::abs(pan - voice.sentPan) > 0.01f) {
        _device->SetGain(voice.id, gain, pan);
        voice.sentGain = gain;
        voice.sentPan = pan;
    }
}

void SoundEngine::Update(float unscaledDeltaTime) {
    _device->Advance(unscaledDeltaTime);
    for (auto& [id, instance] : _instances) {
        if (GameObject* object = instance.object.get()) {
            instance.position = object->transform()->position();
        }
        for (Voice& voice : instance.voices) {
            Refresh(voice, &instance, voice.action->bus, unscaledDeltaTime);
        }
    }
    for (MusicVoice& music : _music) {
        Refresh(music.voice, nullptr, music.bus, unscaledDeltaTime);
    }

    _finished.clear();
    _device->TakeFinished(_finished);
    if (!_finished.empty()) {
        std::sort(_finished.begin(), _finished.end());
        auto ended = [this](const Voice& voice) {
            return std::binary_search(_finished.begin(), _finished.end(), voice.id);
        };
        for (auto& [id, instance] : _instances) {
            std::erase_if(instance.voices, ended);
        }
        std::erase_if(_music, [&](const MusicVoice& music) { return ended(music.voice); });
    }

    // Callbacks may post: collect the ended instances first.
    std::vector<std::pair<AudioEndCallback, AudioEventEnd>> callbacks;
    for (auto it = _instances.begin(); it != _instances.end();) {
        if (!it->second.voices.empty()) {
            ++it;
            continue;
        }
        if (it->second.onEnd) {
            callbacks.emplace_back(std::move(it->second.onEnd),
                                   AudioEventEnd{it->first, it->second.event, it->second.objectId});
        }
        it = _instances.erase(it);
    }
    for (auto& [callback, end] : callbacks) {
        callback(end);
    }
}

} // namespace engine
