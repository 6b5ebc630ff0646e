#pragma once
// One video file read with FFmpeg: its pictures decoded in order as RGBA and,
// apart, its whole sound track as 16-bit samples. Playback time is the
// caller's: AdvanceTo(t) decodes up to the last picture due at t, so a clip
// follows game time (and a test's fixed frames) rather than a clock.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/gl/Image.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace engine {

struct DecodedSound {
    int channels = 0;
    int sampleRate = 0;
    std::vector<std::int16_t> samples;  // interleaved
};

class VideoDecoder {
public:
    VideoDecoder() = default;
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False with the reason in *error when the file has no picture stream that decodes.
    // The first picture is decoded at once.
    bool Open(const std::string& path, std::string* error);
    void Close();
    bool isOpen() const { return _format != nullptr; }

    int width() const { return _picture.width; }
    int height() const { return _picture.height; }
    // Seconds; the stream's or the container's length, else the last picture's end.
    double duration() const { return _duration; }
    double frameRate() const { return _frameRate; }

    // Decodes on to the last picture due at `seconds`; true when the picture changed.
    // Beyond the end the last picture stays.
    bool AdvanceTo(double seconds);
    // Back to the first picture.
    bool Rewind();
    const Image& picture() const { return _picture; }
    // Presentation time of the picture shown; -1 before the first.
    double pictureTime() const { return _pictureTime; }
    // Pictures converted since opening (each one that was shown).
    std::int64_t picturesShown() const { return _picturesShown; }

    // The file's sound track, mixed to at most two channels; false when it has none or it does
    // not decode (the reason in *error).
    static bool DecodeSound(const std::string& path, DecodedSound& out, std::string* error);

private:
    // Reads packets until the decoder gives the next picture into _next; false at the end.
    bool DecodeNext();
    void ConvertNext();
    double TimeOf(const AVFrame* frame) const;

    AVFormatContext* _format = nullptr;
    AVCodecContext* _codec = nullptr;
    AVFrame* _next = nullptr;
    AVPacket* _packet = nullptr;
    SwsContext* _scaler = nullptr;
    int _stream = -1;
    double _timeBase = 0.0;
    double _duration = 0.0;
    double _frameRate = 0.0;
    bool _hasNext = false;
    bool _ended = false;
    bool _flushing = false;
    double _nextTime = 0.0;
    double _pictureTime = -1.0;
    std::int64_t _picturesShown = 0;
    Image _picture;
};

} // namespace engine
