#pragma once
// A decoded sound file (OGG Vorbis), shared by every engine of the process:
// clips are immutable once read, so tests and the game decode each file once.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class SoundClip {
public:
    // The clip of the file, decoded on first use; null (logged once per path) when it cannot be read.
    static std::shared_ptr<const SoundClip> Load(const std::string& path);
    // A clip decoded elsewhere (a video's sound track), not cached; null when it holds no whole frame.
    static std::shared_ptr<const SoundClip> FromSamples(std::string name, int channels, int sampleRate,
                                                        std::vector<std::int16_t> samples);

    const std::string& path() const { return _path; }
    float duration() const { return _duration; }
    int channels() const { return _channels; }
    int sampleRate() const { return _sampleRate; }
    // Interleaved 16-bit frames.
    const std::vector<std::int16_t>& samples() const { return _samples; }

private:
    std::string _path;
    float _duration = 0.0f;
    int _channels = 0;
    int _sampleRate = 0;
    std::vector<std::int16_t> _samples;
};

} // namespace engine
