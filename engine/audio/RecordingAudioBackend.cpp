#include "engine/audio/RecordingAudioBackend.h"

#include "engine/audio/SoundClip.h"

#include <algorithm>

namespace engine {

void RecordingAudioBackend::PostEvent(PlayingId id, const std::string& eventName, const AudioObjectInfo& object,
                                      const AudioEndCallback& onEnd) {
    AudioRecord record;
    record.kind = AudioRecord::Kind::Post;
    record.name = eventName;
    record.playingId = id;
    record.object = object;
    _records.push_back(std::move(record));
    if (_inner) {
        _inner->PostEvent(id, eventName, object, onEnd);
    } else if (onEnd) {
        _playing[id] = Pending{eventName, object.instanceId, onEnd};
    }
}

void RecordingAudioBackend::SetSwitch(const std::string& group, const std::string& value,
                                      const AudioObjectInfo& object) {
    AudioRecord record;
    record.kind = AudioRecord::Kind::Switch;
    record.name = group;
    record.value = value;
    record.object = object;
    _records.push_back(std::move(record));
    if (_inner) {
        _inner->SetSwitch(group, value, object);
    }
}

void RecordingAudioBackend::SetState(const std::string& group, const std::string& state) {
    AudioRecord record;
    record.kind = AudioRecord::Kind::State;
    record.name = group;
    record.value = state;
    record.global = true;
    _records.push_back(std::move(record));
    if (_inner) {
        _inner->SetState(group, state);
    }
}

void RecordingAudioBackend::SetParameter(const std::string& name, float value, const AudioObjectInfo* object) {
    AudioRecord record;
    record.kind = AudioRecord::Kind::Parameter;
    record.name = name;
    record.number = value;
    record.global = object == nullptr;
    if (object != nullptr) {
        record.object = *object;
    }
    _records.push_back(std::move(record));
    if (_inner) {
        _inner->SetParameter(name, value, object);
    }
}

void RecordingAudioBackend::StopAll() {
    AudioRecord record;
    record.kind = AudioRecord::Kind::StopAll;
    record.global = true;
    _records.push_back(std::move(record));
    if (_inner) {
        _inner->StopAll();
        return;
    }
    for (const auto& [id, pending] : _playing) {
        _finished.push_back(id);
    }
}

void RecordingAudioBackend::ObjectRemoved(const AudioObjectInfo& object) {
    if (_inner) {
        _inner->ObjectRemoved(object);
        return;
    }
    for (const auto& [id, pending] : _playing) {
        if (pending.objectInstanceId == object.instanceId) {
            _finished.push_back(id);
        }
    }
}

void RecordingAudioBackend::RecordClip(PlayingId id, const std::string& name, const std::string& bus, float volume,
                                       const AudioObjectInfo& object) {
    AudioRecord record;
    record.kind = AudioRecord::Kind::Clip;
    record.name = name;
    record.value = bus;
    record.number = volume;
    record.playingId = id;
    record.object = object;
    _records.push_back(std::move(record));
}

void RecordingAudioBackend::PlayClip(PlayingId id, const std::string& file, const std::string& bus, float volume,
                                     bool loop, const AudioObjectInfo& object) {
    RecordClip(id, file, bus, volume, object);
    if (_inner) {
        _inner->PlayClip(id, file, bus, volume, loop, object);
    }
}

void RecordingAudioBackend::PlaySound(PlayingId id, std::shared_ptr<const SoundClip> clip, const std::string& bus,
                                      float volume, bool loop, const AudioObjectInfo& object) {
    RecordClip(id, clip != nullptr ? clip->path() : std::string(), bus, volume, object);
    if (_inner) {
        _inner->PlaySound(id, std::move(clip), bus, volume, loop, object);
    }
}

void RecordingAudioBackend::StopPlaying(PlayingId id) {
    AudioRecord record;
    record.kind = AudioRecord::Kind::Stop;
    record.playingId = id;
    _records.push_back(std::move(record));
    if (_inner) {
        _inner->StopPlaying(id);
    }
}

bool RecordingAudioBackend::FinishEvent(PlayingId id) {
    if (_inner || _playing.count(id) == 0 || std::find(_finished.begin(), _finished.end(), id) != _finished.end()) {
        return false;
    }
    _finished.push_back(id);
    return true;
}

std::vector<PlayingId> RecordingAudioBackend::Playing() const {
    std::vector<PlayingId> ids;
    for (const auto& [id, pending] : _playing) {
        if (std::find(_finished.begin(), _finished.end(), id) == _finished.end()) {
            ids.push_back(id);
        }
    }
    return ids;
}

void RecordingAudioBackend::Update(float unscaledDeltaTime) {
    if (_inner) {
        _inner->Update(unscaledDeltaTime);
        return;
    }
    // Callbacks may post or finish more: take the list first.
    std::vector<PlayingId> finished;
    finished.swap(_finished);
    for (PlayingId id : finished) {
        auto it = _playing.find(id);
        if (it == _playing.end()) {
            continue;
        }
        Pending pending = std::move(it->second);
        _playing.erase(it);
        if (pending.onEnd) {
            pending.onEnd(AudioEventEnd{id, pending.eventName, pending.objectInstanceId});
        }
    }
}

std::vector<AudioRecord> RecordingAudioBackend::Of(AudioRecord::Kind kind) const {
    std::vector<AudioRecord> found;
    for (const AudioRecord& record : _records) {
        if (record.kind == kind) {
            found.push_back(record);
        }
    }
    return found;
}

std::size_t RecordingAudioBackend::CountPosts(std::string_view eventName, const GameObject* object) const {
    std::size_t count = 0;
    for (const AudioRecord& record : _records) {
        if (record.kind != AudioRecord::Kind::Post || record.name != eventName) {
            continue;
        }
        if (object == nullptr || record.object.object.RawUnchecked() == object) {
            ++count;
        }
    }
    return count;
}

} // namespace engine
