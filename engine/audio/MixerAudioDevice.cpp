#include "engine/audio/MixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/SoundClip.h"
#include "engine/core/Debug.h"

namespace engine {

std::mutex MixerAudioDevice::s_finishedMutex;
std::vector<int> MixerAudioDevice::s_finishedChannels;
bool MixerAudioDevice::s_open = false;

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Open(int channels) {
    if (s_open) {
        Debug::LogError("Audio: the sound device is open already");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::LogError(std::string("Audio: no sound device (") + SDL_GetError() + ")");
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Debug::LogError(std::string("Audio: cannot open the mixer (") + Mix_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0;
    Uint16 format = 0;
    int outputChannels = 0;
    if (Mix_QuerySpec(&rate, &format, &outputChannels) == 0 || format != AUDIO_S16SYS || outputChannels < 1) {
        Debug::LogError("Audio: the mixer did not give 16-bit output");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioDevice> device(new MixerAudioDevice());
    device->_rate = rate;
    device->_outputChannels = outputChannels;
    const int allocated = Mix_AllocateChannels(std::max(1, channels));
    device->_channelVoice.assign(static_cast<std::size_t>(allocated), kNoVoice);
    for (int c = allocated - 1; c >= 0; --c) {
        device->_freeChannels.push_back(c);
    }
    {
        std::lock_guard<std::mutex> lock(s_finishedMutex);
        s_finishedChannels.clear();
    }
    Mix_ChannelFinished(&MixerAudioDevice::ChannelFinished);
    s_open = true;
    return device;
}

MixerAudioDevice::~MixerAudioDevice() {
    Mix_HaltChannel(-1);
    Mix_ChannelFinished(nullptr);
    for (auto& [key, converted] : _chunks) {
        Mix_FreeChunk(converted->chunk);
    }
    _chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard<std::mutex> lock(s_finishedMutex);
    s_finishedChannels.clear();
    s_open = false;
}

void MixerAudioDevice::ChannelFinished(int channel) {
    // The audio thread (or a halt on the main thread): only queue it.
    std::lock_guard<std::mutex> lock(s_finishedMutex);
    s_finishedChannels.push_back(channel);
}

Mix_Chunk* MixerAudioDevice::ChunkFor(const SoundClip& clip, float pitch) {
    const int pitchKey = static_cast<int>(std::lround(pitch * 100.0f));
    auto key = std::make_pair(&clip, pitchKey);
    if (auto it = _chunks.find(key); it != _chunks.end()) {
        return it->second->chunk;
    }
    const int inChannels = clip.channels();
    const std::vector<std::int16_t>& in = clip.samples();
    const std::size_t inFrames = in.size() / static_cast<std::size_t>(inChannels);
    // Resampling to the device rate with the pitch folded in: a higher pitch reads the source faster.
    const double step = static_cast<double>(clip.sampleRate()) * (pitchKey / 100.0) / static_cast<double>(_rate);
    const std::size_t outFrames = step > 0.0 ? static_cast<std::size_t>(static_cast<double>(inFrames) / step) : 0;
    if (outFrames == 0) {
        return nullptr;
    }
    auto converted = std::make_unique<Converted>();
    converted->data.resize(outFrames * static_cast<std::size_t>(_outputChannels));
    auto sampleAt = [&](std::size_t frame, int channel) -> float {
        frame = std::min(frame, inFrames - 1);
        if (inChannels == 1) {
            return in[frame];
        }
        if (_outputChannels == 1) {
            return 0.5f * (static_cast<float>(in[frame * inChannels]) + in[frame * inChannels + 1]);
        }
        return in[frame * inChannels + std::min(channel, inChannels - 1)];
    };
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double position = static_cast<double>(i) * step;
        const std::size_t frame = static_cast<std::size_t>(position);
        const float t = static_cast<float>(position - static_cast<double>(frame));
        for (int c = 0; c < _outputChannels; ++c) {
            const float a = sampleAt(frame, c);
            const float b = sampleAt(frame + 1, c);
            converted->data[i * static_cast<std::size_t>(_outputChannels) + c] =
                static_cast<std::int16_t>(std::clamp(a + (b - a) * t, -32768.0f, 32767.0f));
        }
    }
    converted->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(converted->data.data()),
                                         static_cast<Uint32>(converted->data.size() * sizeof(std::int16_t)));
    if (converted->chunk == nullptr) {
        Debug::LogError("Audio: the mixer refused '" + clip.path() + "'");
        return nullptr;
    }
    Mix_Chunk* chunk = converted->chunk;
    _chunks[key] = std::move(converted);
    return chunk;
}

VoiceId MixerAudioDevice::Start(const VoiceStart& start) {
    if (!start.clip || _freeChannels.empty()) {
        return kNoVoice;
    }
    Mix_Chunk* chunk = ChunkFor(*start.clip, start.pitch > 0.0f ? start.pitch : 1.0f);
    if (chunk == nullptr) {
        return kNoVoice;
    }
    if (std::find(_clips.begin(), _clips.end(), start.clip) == _clips.end()) {
        _clips.push_back(start.clip);
    }
    const int channel = _freeChannels.back();
    Mix_Volume(channel, 0);
    if (Mix_PlayChannel(channel, chunk, start.loop ? -1 : 0) < 0) {
        return kNoVoice;
    }
    _freeChannels.pop_back();
    const VoiceId id = ++_next == kNoVoice ? ++_next : _next;
    _channelVoice[static_cast<std::size_t>(channel)] = id;
    _voiceChannel[id] = channel;
    SetGain(id, start.gain, start.pan);
    return id;
}

void MixerAudioDevice::SetGain(VoiceId voice, float gain, float pan) {
    auto it = _voiceChannel.find(voice);
    if (it == _voiceChannel.end()) {
        return;
    }
    Mix_Volume(it->second, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Constant-power panning; centre leaves both sides at full level.
    const float left = p <= 0.0f ? 1.0f : std::cos(p * 1.5707964f);
    const float right = p >= 0.0f ? 1.0f : std::cos(-p * 1.5707964f);
    Mix_SetPanning(it->second, static_cast<Uint8>(std::lround(left * 255.0f)),
                   static_cast<Uint8>(std::lround(right * 255.0f)));
}

void MixerAudioDevice::Pause(VoiceId voice) {
    if (auto it = _voiceChannel.find(voice); it != _voiceChannel.end()) {
        Mix_Pause(it->second);
    }
}

void MixerAudioDevice::Resume(VoiceId voice) {
    if (auto it = _voiceChannel.find(voice); it != _voiceChannel.end()) {
        Mix_Resume(it->second);
    }
}

void MixerAudioDevice::Stop(VoiceId voice) {
    if (auto it = _voiceChannel.find(voice); it != _voiceChannel.end()) {
        Mix_HaltChannel(it->second);
    }
}

void MixerAudioDevice::TakeFinished(std::vector<VoiceId>& out) {
    std::vector<int> channels;
    {
        std::lock_guard<std::mutex> lock(s_finishedMutex);
        channels.swap(s_finishedChannels);
    }
    for (int channel : channels) {
        if (channel < 0 || static_cast<std::size_t>(channel) >= _channelVoice.size()) {
            continue;
        }
        const VoiceId voice = _channelVoice[static_cast<std::size_t>(channel)];
        if (voice == kNoVoice) {
            continue;
        }
        _channelVoice[static_cast<std::size_t>(channel)] = kNoVoice;
        _voiceChannel.erase(voice);
        Mix_SetPanning(channel, 255, 255);
        _freeChannels.push_back(channel);
        out.push_back(voice);
    }
}

} // namespace engine
