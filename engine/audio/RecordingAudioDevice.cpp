#include "engine/audio/RecordingAudioDevice.h"

#include <algorithm>

#include "engine/audio/SoundClip.h"

namespace engine {

void RecordingAudioDevice::Record(VoiceRecord record) {
    if (_keepRecords) {
        _records.push_back(std::move(record));
    }
}

VoiceId RecordingAudioDevice::Start(const VoiceStart& start) {
    if (_channels != 0 && _voices.size() >= _channels) {
        return kNoVoice;
    }
    const VoiceId id = ++_next;
    Voice voice;
    voice.sound = start.sound;
    const float pitch = start.pitch > 0.0f ? start.pitch : 1.0f;
    voice.remaining = start.clip ? start.clip->duration() / pitch : 0.0f;
    voice.gain = start.gain;
    voice.pan = start.pan;
    voice.loop = start.loop;
    _voices[id] = voice;
    Record({VoiceRecord::Kind::Start, id, start.sound, start.gain, start.pan, pitch, start.loop});
    return id;
}

void RecordingAudioDevice::SetGain(VoiceId id, float gain, float pan) {
    auto it = _voices.find(id);
    if (it == _voices.end()) {
        return;
    }
    it->second.gain = gain;
    it->second.pan = pan;
    Record({VoiceRecord::Kind::Gain, id, it->second.sound, gain, pan, 1.0f, it->second.loop});
}

void RecordingAudioDevice::Pause(VoiceId id) {
    auto it = _voices.find(id);
    if (it == _voices.end() || it->second.paused) {
        return;
    }
    it->second.paused = true;
    Record({VoiceRecord::Kind::Pause, id, it->second.sound, it->second.gain, it->second.pan, 1.0f,
                        it->second.loop});
}

void RecordingAudioDevice::Resume(VoiceId id) {
    auto it = _voices.find(id);
    if (it == _voices.end() || !it->second.paused) {
        return;
    }
    it->second.paused = false;
    Record({VoiceRecord::Kind::Resume, id, it->second.sound, it->second.gain, it->second.pan, 1.0f,
                        it->second.loop});
}

void RecordingAudioDevice::Stop(VoiceId id) { End(id, VoiceRecord::Kind::Stop); }

void RecordingAudioDevice::End(VoiceId id, VoiceRecord::Kind kind) {
    auto it = _voices.find(id);
    if (it == _voices.end()) {
        return;
    }
    Record({kind, id, it->second.sound, it->second.gain, it->second.pan, 1.0f, it->second.loop});
    _voices.erase(it);
    _finished.push_back(id);
}

void RecordingAudioDevice::Advance(float unscaledDeltaTime) {
    std::vector<VoiceId> ended;
    for (auto& [id, voice] : _voices) {
        if (voice.paused || voice.loop) {
            continue;
        }
        voice.remaining -= unscaledDeltaTime;
        if (voice.remaining <= 0.0f) {
            ended.push_back(id);
        }
    }
    for (VoiceId id : ended) {
        End(id, VoiceRecord::Kind::End);
    }
}

void RecordingAudioDevice::TakeFinished(std::vector<VoiceId>& out) {
    out.insert(out.end(), _finished.begin(), _finished.end());
    _finished.clear();
}

std::vector<VoiceRecord> RecordingAudioDevice::Of(VoiceRecord::Kind kind) const {
    std::vector<VoiceRecord> found;
    std::copy_if(_records.begin(), _records.end(), std::back_inserter(found),
                 [kind](const VoiceRecord& r) { return r.kind == kind; });
    return found;
}

std::size_t RecordingAudioDevice::CountStarts(std::string_view sound) const {
    return static_cast<std::size_t>(std::count_if(_records.begin(), _records.end(), [sound](const VoiceRecord& r) {
        return r.kind == VoiceRecord::Kind::Start && r.sound == sound;
    }));
}

bool RecordingAudioDevice::IsPaused(VoiceId id) const {
    auto it = _voices.find(id);
    return it != _voices.end() && it->second.paused;
}

float RecordingAudioDevice::GainOf(VoiceId id) const {
    auto it = _voices.find(id);
    return it == _voices.end() ? 0.0f : it->second.gain;
}

float RecordingAudioDevice::PanOf(VoiceId id) const {
    auto it = _voices.find(id);
    return it == _voices.end() ? 0.0f : it->second.pan;
}

} // namespace engine
