/*
 * Decodes a video file's pictures one at a time and, through a separate static call, its whole
 * sound track. Open sets up demuxer and decoder and converts the first picture; after that
 * AdvanceTo drives DecodeNext, which fills _next, and ConvertNext, which turns _next into RGBA in
 * _picture. One picture is decoded ahead and waits in _next, marked by _hasNext, until its time is
 * due. _ended and _flushing record how far the stream has run out, and Rewind must clear both
 * before decoding can start over. DecodeSound shares only OpenStream with the rest and opens the
 * file a second time on its own.
 */
#include "engine/video/VideoDecoder.h"

#include <algorithm>
#include <memory>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace engine {

namespace {

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// Callers that do not want the reason may pass a null pointer; the text is then dropped.
void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

// Opens the file and a decoder for its best stream of the kind; the other streams are skipped when reading.
bool OpenStream(const std::string& path, AVMediaType kind, AVFormatContext*& format, AVCodecContext*& codec,
                int& stream, std::string* error) {
    // A failure further down can leave format and codec already set. The caller owns them in
    // either case: Open frees them through Close, DecodeSound through the SoundReader destructor.
    int result = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
    if (result < 0) {
        SetError(error, "cannot open '" + path + "': " + ErrorText(result));
        return false;
    }
    result = avformat_find_stream_info(format, nullptr);
    if (result < 0) {
        SetError(error, "cannot read the streams of '" + path + "': " + ErrorText(result));
        return false;
    }
    const AVCodec* decoder = nullptr;
    stream = av_find_best_stream(format, kind, -1, -1, &decoder, 0);
    if (stream < 0 || decoder == nullptr) {
        SetError(error, std::string("'") + path + "' has no " + (kind == AVMEDIA_TYPE_VIDEO ? "picture" : "sound") +
                            " stream that can be decoded");
        return false;
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        format->streams[i]->discard = static_cast<int>(i) == stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    codec = avcodec_alloc_context3(decoder);
    // The stream's parameters have to be in the context before avcodec_open2, since a decoder may
    // need the size, the sample format or the extra data from the container to open.
    if (codec == nullptr || avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0) {
        SetError(error, "cannot set up the decoder for '" + path + "'");
        return false;
    }
    // One thread: decoding order and timing stay the same on every machine.
    codec->thread_count = 1;
    result = avcodec_open2(codec, decoder, nullptr);
    if (result < 0) {
        SetError(error, "cannot open the decoder for '" + path + "': " + ErrorText(result));
        return false;
    }
    return true;
}

// Owns what DecodeSound allocates, so each of its early returns frees everything by leaving scope.
// Members that were not reached yet are still null, which the FFmpeg free functions accept.
struct SoundReader {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwrContext* resampler = nullptr;
    AVChannelLayout outLayout{};

    ~SoundReader() {
        swr_free(&resampler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        av_channel_layout_uninit(&outLayout);
    }
};

} // namespace

VideoDecoder::~VideoDecoder() { Close(); }

// Returns the object to its freshly constructed state, so it also serves as the cleanup of a
// half-finished Open. sws_freeContext takes the pointer by value, which is why _scaler is nulled
// by hand while the other calls null theirs through the address.
void VideoDecoder::Close() {
    sws_freeContext(_scaler);
    _scaler = nullptr;
    av_packet_free(&_packet);
    av_frame_free(&_next);
    avcodec_free_context(&_codec);
    avformat_close_input(&_format);
    _stream = -1;
    _timeBase = 0.0;
    _duration = 0.0;
    _frameRate = 0.0;
    _hasNext = false;
    _ended = false;
    _flushing = false;
    _nextTime = 0.0;
    _pictureTime = -1.0;
    _picturesShown = 0;
    _picture = Image{};
}

bool VideoDecoder::Open(const std::string& path, std::string* error) {
    // FFmpeg's own console chatter stays out of the game's output; failures are reported through *error.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    // An earlier file is dropped first, so one decoder can be opened again. Each failure below
    // closes too, because isOpen() only looks at _format and would otherwise report a half-opened
    // file as open.
    Close();
    if (!OpenStream(path, AVMEDIA_TYPE_VIDEO, _format, _codec, _stream, error)) {
        Close();
        return false;
    }
    const AVStream* stream = _format->streams[_stream];
    _timeBase = av_q2d(stream->time_base);
    const AVRational rate = av_guess_frame_rate(_format, const_cast<AVStream*>(stream), nullptr);
    _frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    // The stream's length counts in its own time base, the container's in AV_TIME_BASE units:
    // 12500000 / 1000000 gives 12.5 seconds. With neither, _duration stays 0 until DecodeNext
    // reaches the end and works it out.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        _duration = static_cast<double>(stream->duration) * _timeBase;
    } else if (_format->duration != AV_NOPTS_VALUE && _format->duration > 0) {
        _duration = static_cast<double>(_format->duration) / AV_TIME_BASE;
    }
    // The limit also bounds the picture buffer: 8192 * 8192 * 4 bytes is 256 MiB at most.
    if (_codec->width <= 0 || _codec->height <= 0 || _codec->width > 8192 || _codec->height > 8192) {
        SetError(error, "'" + path + "' has a picture size that cannot be shown");
        Close();
        return false;
    }
    // The picture's size is fixed here for as long as the file is open; ConvertNext relies on it
    // and drops frames of another size.
    _picture.width = _codec->width;
    _picture.height = _codec->height;
    _picture.rgba.assign(static_cast<std::size_t>(_picture.width) * static_cast<std::size_t>(_picture.height) * 4, 0);
    _next = av_frame_alloc();
    _packet = av_packet_alloc();
    if (_next == nullptr || _packet == nullptr || !DecodeNext()) {
        SetError(error, "'" + path + "' has no picture that decodes");
        Close();
        return false;
    }
    ConvertNext();
    // ConvertNext returns nothing, so the counter that Close set to 0 tells whether the first
    // picture was really converted.
    if (_picturesShown == 0) {
        SetError(error, "'" + path + "' has pictures in a format that cannot be converted");
        Close();
        return false;
    }
    return true;
}

// Gives a frame's time in seconds from the stream's start. With a time base of 1/1000, a stamp of
// 1500 and a start of 500 give 1.0. A frame without a stamp is placed one frame step after the
// picture shown: at 25 pictures a second, 0.40 is followed by 0.44, and the very first one gets 0.
double VideoDecoder::TimeOf(const AVFrame* frame) const {
    std::int64_t stamp = frame->best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE) {
        stamp = frame->pts;
    }
    if (stamp == AV_NOPTS_VALUE) {
        const double step = _frameRate > 0.0 ? 1.0 / _frameRate : 0.0;
        return _pictureTime < 0.0 ? 0.0 : _pictureTime + step;
    }
    const std::int64_t start = _format->streams[_stream]->start_time;
    if (start != AV_NOPTS_VALUE) {
        stamp -= start;
    }
    return static_cast<double>(stamp) * _timeBase;
}

// Asks the decoder for a frame before reading more of the file, since one packet can yield several
// frames or none. EAGAIN means it wants input; other errors, or EAGAIN after the flush, end the
// stream.
bool VideoDecoder::DecodeNext() {
    while (true) {
        int result = avcodec_receive_frame(_codec, _next);
        if (result == 0) {
            _nextTime = TimeOf(_next);
            _hasNext = true;
            return true;
        }
        if (result != AVERROR(EAGAIN) || _flushing) {
            // The end, or a stream that stopped decoding: the last picture stays.
            _ended = true;
            // Without a stated length, the end of the last converted picture becomes the length:
            // 9.96 at 25 pictures a second gives 10.0.
            if (_duration <= 0.0 && _pictureTime >= 0.0) {
                _duration = _pictureTime + (_frameRate > 0.0 ? 1.0 / _frameRate : 0.0);
            }
            return false;
        }
        result = av_read_frame(_format, _packet);
        if (result < 0) {
            // The null packet starts draining: the decoder still holds delayed frames, and without
            // it the last pictures of the clip would be lost. A failed read is handled like the
            // end of the file.
            avcodec_send_packet(_codec, nullptr);
            _flushing = true;
            continue;
        }
        if (_packet->stream_index == _stream) {
            // A damaged packet is skipped; the decoder goes on with the next one.
            avcodec_send_packet(_codec, _packet);
        }
        // av_read_frame hands over a new reference each time, so it is released for packets of
        // other streams as well.
        av_packet_unref(_packet);
    }
}

// Consumes the frame waiting in _next whether or not it can be converted, so AdvanceTo moves on
// past a bad one. Only a successful conversion changes _pictureTime and _picturesShown, and
// callers compare that counter to see if the picture changed.
void VideoDecoder::ConvertNext() {
    _hasNext = false;
    const AVPixelFormat format = static_cast<AVPixelFormat>(_next->format);
    if (_next->width != _picture.width || _next->height != _picture.height || format == AV_PIX_FMT_NONE) {
        av_frame_unref(_next);
        return;
    }
    // The context is reused while size and format stay the same. Source and target sizes are equal
    // here, so only the pixel format changes.
    _scaler = sws_getCachedContext(_scaler, _next->width, _next->height, format, _picture.width, _picture.height,
                                   AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (_scaler == nullptr) {
        av_frame_unref(_next);
        return;
    }
    std::uint8_t* planes[4] = {_picture.rgba.data(), nullptr, nullptr, nullptr};
    // RGBA is one packed plane, so one stride is enough: a width of 1920 gives 7680 bytes a row.
    int strides[4] = {_picture.width * 4, 0, 0, 0};
    sws_scale(_scaler, _next->data, _next->linesize, 0, _next->height, planes, strides);
    av_frame_unref(_next);
    _pictureTime = _nextTime;
    ++_picturesShown;
}

bool VideoDecoder::AdvanceTo(double seconds) {
    if (!isOpen()) {
        return false;
    }
    bool changed = false;
    while (true) {
        if (!_hasNext && (_ended || !DecodeNext())) {
            break;
        }
        // The small margin lets a picture through whose time lies a rounding error above the
        // requested one.
        if (_nextTime > seconds + 1e-6) {
            break;
        }
        const std::int64_t before = _picturesShown;
        ConvertNext();
        changed = changed || _picturesShown != before;
    }
    return changed;
}

// A failed seek returns before any state is touched. _picturesShown runs on across rewinds, and a
// length worked out at the end is kept.
bool VideoDecoder::Rewind() {
    if (!isOpen()) {
        return false;
    }
    const AVStream* stream = _format->streams[_stream];
    const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (av_seek_frame(_format, _stream, start, AVSEEK_FLAG_BACKWARD) < 0) {
        return false;
    }
    // Flushing drops frames from the old position and takes the decoder out of draining; without
    // it, no packets would be accepted after the end was reached.
    avcodec_flush_buffers(_codec);
    av_frame_unref(_next);
    _hasNext = false;
    _ended = false;
    _flushing = false;
    // Back to -1 so that frames without stamps count from 0 again.
    _pictureTime = -1.0;
    if (!DecodeNext()) {
        return false;
    }
    ConvertNext();
    return true;
}

bool VideoDecoder::DecodeSound(const std::string& path, DecodedSound& out, std::string* error) {
    out = DecodedSound{};
    SoundReader reader;
    int stream = -1;
    if (!OpenStream(path, AVMEDIA_TYPE_AUDIO, reader.format, reader.codec, stream, error)) {
        return false;
    }
    AVCodecContext* codec = reader.codec;
    // Mono stays mono and more than two channels become two, so 6 gives 2. A count of 0 would
    // clamp to 1, hence the check on the original count below.
    const int channels = std::clamp(codec->ch_layout.nb_channels, 1, 2);
    if (codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0) {
        SetError(error, "'" + path + "' has a sound stream without a rate or channels");
        return false;
    }
    av_channel_layout_default(&reader.outLayout, channels);
    // Input and output rates are the same, so only sample format and channel layout are converted.
    if (swr_alloc_set_opts2(&reader.resampler, &reader.outLayout, AV_SAMPLE_FMT_S16, codec->sample_rate,
                            &codec->ch_layout, codec->sample_fmt, codec->sample_rate, 0, nullptr) < 0 ||
        swr_init(reader.resampler) < 0) {
        SetError(error, "cannot convert the sound of '" + path + "'");
        return false;
    }
    reader.frame = av_frame_alloc();
    reader.packet = av_packet_alloc();
    if (reader.frame == nullptr || reader.packet == nullptr) {
        SetError(error, "out of memory reading '" + path + "'");
        return false;
    }
    out.channels = channels;
    out.sampleRate = codec->sample_rate;
    // Appends one block to out.samples. The vector first grows by the upper estimate, then shrinks
    // to what was made: with room for 1056 and 1024 made in stereo, it keeps 2048 new values. A
    // failed conversion counts as 0 made and leaves the earlier samples.
    auto convert = [&](const std::uint8_t** input, int inputSamples) {
        const int room = swr_get_out_samples(reader.resampler, inputSamples);
        if (room <= 0) {
            return;
        }
        const std::size_t offset = out.samples.size();
        out.samples.resize(offset + static_cast<std::size_t>(room) * static_cast<std::size_t>(channels));
        std::uint8_t* target = reinterpret_cast<std::uint8_t*>(out.samples.data() + offset);
        const int made = swr_convert(reader.resampler, &target, room, input, inputSamples);
        out.samples.resize(offset + static_cast<std::size_t>(std::max(made, 0)) * static_cast<std::size_t>(channels));
    };
    bool flushing = false;
    while (true) {
        const int received = avcodec_receive_frame(codec, reader.frame);
        if (received == 0) {
            convert(const_cast<const std::uint8_t**>(reader.frame->extended_data), reader.frame->nb_samples);
            av_frame_unref(reader.frame);
            continue;
        }
        // An error in mid-track ends the loop as well; the samples gathered so far are kept and
        // count as success.
        if (received != AVERROR(EAGAIN) || flushing) {
            break;
        }
        if (av_read_frame(reader.format, reader.packet) < 0) {
            avcodec_send_packet(codec, nullptr);
            flushing = true;
            continue;
        }
        if (reader.packet->stream_index == stream) {
            avcodec_send_packet(codec, reader.packet);
        }
        av_packet_unref(reader.packet);
    }
    // A null input drains samples the resampler may still hold.
    convert(nullptr, 0);
    if (out.samples.empty()) {
        SetError(error, "the sound of '" + path + "' decodes to nothing");
        return false;
    }
    return true;
}

} // namespace engine
