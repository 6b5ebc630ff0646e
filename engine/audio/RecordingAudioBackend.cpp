#include "engine/audio/RecordingAudioBackend.h"

namespace engine {

void RecordingAudioBackend::PostEvent(PlayingId id, const std::string& eventName, const AudioObjectInfo& object) {
    AudioRecord record;
    record.kind = AudioRecord::Kind::Post;
    record.name = eventName;
    record.playingId = id;
    record.object = object;
    _records.push_back(std::move(record));
}

void RecordingAudioBackend::SetSwitch(const std::string& group, const std::string& value,
                                      const AudioObjectInfo& object) {
    AudioRecord record;
    record.kind = AudioRecord::Kind::Switch;
    record.name = group;
    record.value = value;
    record.object = object;
    _records.push_back(std::move(record));
}

void RecordingAudioBackend::SetState(const std::string& group, const std::string& state) {
    AudioRecord record;
    record.kind = AudioRecord::Kind::State;
    record.name = group;
    record.value = state;
    record.global = true;
    _records.push_back(std::move(record));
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
}

void RecordingAudioBackend::StopAll() {
    AudioRecord record;
    record.kind = AudioRecord::Kind::StopAll;
    record.global = true;
    _records.push_back(std::move(record));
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
