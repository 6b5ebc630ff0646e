#include "engine/audio/SoundClip.h"

#include <cstdlib>
#include <map>

#include "engine/core/Debug.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

std::mutex g_cacheMutex;
std::map<std::string, std::shared_ptr<const SoundClip>> g_cache;  // null entries: files that failed

} // namespace

std::shared_ptr<const SoundClip> SoundClip::Load(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    if (auto it = g_cache.find(path); it != g_cache.end()) {
        return it->second;
    }
    int channels = 0;
    int rate = 0;
    short* decoded = nullptr;
    const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &decoded);
    if (frames <= 0 || channels <= 0 || rate <= 0 || decoded == nullptr) {
        std::free(decoded);
        Debug::LogError("Audio: cannot read the sound file '" + path + "'");
        g_cache[path] = nullptr;
        return nullptr;
    }
    auto clip = std::make_shared<SoundClip>();
    clip->_path = path;
    clip->_channels = channels;
    clip->_sampleRate = rate;
    clip->_duration = static_cast<float>(frames) / static_cast<float>(rate);
    clip->_samples.assign(decoded, decoded + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    std::free(decoded);
    g_cache[path] = clip;
    return clip;
}

std::shared_ptr<const SoundClip> SoundClip::FromSamples(std::string name, int channels, int sampleRate,
                                                        std::vector<std::int16_t> samples) {
    if (channels <= 0 || sampleRate <= 0 || samples.size() < static_cast<std::size_t>(channels)) {
        return nullptr;
    }
    auto clip = std::make_shared<SoundClip>();
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    samples.resize(frames * static_cast<std::size_t>(channels));
    clip->_path = std::move(name);
    clip->_channels = channels;
    clip->_sampleRate = sampleRate;
    clip->_duration = static_cast<float>(frames) / static_cast<float>(sampleRate);
    clip->_samples = std::move(samples);
    return clip;
}

} // namespace engine
