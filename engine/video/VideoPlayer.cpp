/*
 * Plays a clip by adding game time to _time in Update and pulling the decoder along to it. Prepare
 * creates the decoder and the sound clip, ShowPicture publishes the current picture as a runtime
 * texture under _textureName, and images refer to it by that name only. Sound runs apart in the
 * audio backend: StartSound cuts the track at _time and StopSound ends it by its playing id, so
 * each jump in time needs that pair again. Release undoes Prepare and is shared by clip changes,
 * failures and destruction.
 */
#include "engine/video/VideoPlayer.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioEmitter.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Application.h"
#include "engine/render/RuntimeTextures.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiPath.h"
#include "engine/video/VideoDecoder.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(VideoPlayer);

namespace {

// Refuses an empty name, a leading slash and ".." anywhere: "intro/a.mp4" passes, "/a.mp4" and
// "a..b.mp4" do not.
bool IsClipName(const std::string& file) {
    return !file.empty() && file.front() != '/' && file.find("..") == std::string::npos;
}

} // namespace

VideoPlayer::VideoPlayer() = default;

// The texture goes here and not in Release, so its name stays valid for the image across clip
// changes.
VideoPlayer::~VideoPlayer() {
    if (!_textureName.empty()) {
        RuntimeTextures::Remove(_textureName);
    }
}

void VideoPlayer::Serialize(Archive& archive) {
    archive.Field("clip", _clip);
    archive.Field("isLooping", _isLooping);
    archive.Field("targetImage", _targetImagePath);
    archive.Field("audioBus", _audioBus);
    archive.Field("volume", _volume);
}

void VideoPlayer::Awake() {
    // The instance id in the name keeps two players from writing to the same texture.
    _textureName = "video:" + std::to_string(GetInstanceID());
    if (_targetImagePath.empty()) {
        // "" is the player's own object, which may have no image (a player only for sound or tests).
        if (auto* own = gameObject()->GetComponent<ui::RawImage>()) {
            SetTargetImage(own);
        }
        return;
    }
    Transform* found = UiPath::Resolve(transform(), _targetImagePath);
    ui::RawImage* image = found != nullptr ? found->gameObject()->GetComponent<ui::RawImage>() : nullptr;
    if (image == nullptr) {
        Debug::LogError("VideoPlayer on '" + gameObject()->name() + "': targetImage '" + _targetImagePath +
                            "' names no raw image",
                        this);
        return;
    }
    SetTargetImage(image);
}

// The image gets only the name; ShowPicture supplies the pixels under it. The name is made here if
// needed, as this may be called before Awake. Null merely forgets the image.
void VideoPlayer::SetTargetImage(ui::RawImage* image) {
    _targetImage = image;
    if (image != nullptr) {
        if (_textureName.empty()) {
            _textureName = "video:" + std::to_string(GetInstanceID());
        }
        image->SetTexture(_textureName);
    }
}

void VideoPlayer::SetClip(std::string file) {
    // Setting the current clip again does not restart it or clear its error.
    if (file == _clip) {
        return;
    }
    Release();
    _clip = std::move(file);
}

void VideoPlayer::Release() {
    StopSound();
    _decoder.reset();
    _sound.reset();
    _prepared = false;
    _error = false;
    _playing = false;
    _time = 0.0;
}

void VideoPlayer::Fail(const std::string& reason) {
    // Release clears _error, so the flag has to be set after it. Listeners come last and find
    // hasError() true and nothing prepared.
    Release();
    _error = true;
    Debug::LogError("VideoPlayer on '" + gameObject()->name() + "': " + reason, this);
    errorReceived(this, reason);
}

// Does nothing once prepared. After a failure _prepared is still false, so the next Prepare or
// Play tries the file again and reports again.
void VideoPlayer::Prepare() {
    if (_prepared) {
        return;
    }
    if (_clip.empty()) {
        Fail("there is no clip to prepare");
        return;
    }
    if (!IsClipName(_clip)) {
        Fail("a clip must be a file inside the video folder, not '" + _clip + "'");
        return;
    }
    const std::string path = (std::filesystem::path(Application::dataPath()) / "video" / _clip).string();
    // Kept local until Open succeeds, so _decoder holds only an opened decoder.
    auto decoder = std::make_unique<VideoDecoder>();
    std::string error;
    if (!decoder->Open(path, &error)) {
        Fail(error);
        return;
    }
    _error = false;
    _decoder = std::move(decoder);
    DecodedSound sound;
    std::string soundError;
    // Missing sound is no failure: the reason is dropped, _sound stays null and the clip plays
    // silently.
    if (VideoDecoder::DecodeSound(path, sound, &soundError)) {
        _sound = SoundClip::FromSamples("video:" + _clip, sound.channels, sound.sampleRate, std::move(sound.samples));
    }
    _prepared = true;
    _time = 0.0;
    ShowPicture();
    prepareCompleted(this);
}

void VideoPlayer::Play() {
    // Without this check a second Play would start the sound again over the one running.
    if (_playing) {
        return;
    }
    Prepare();
    if (!_prepared) {
        return;
    }
    _playing = true;
    StartSound();
}

// _time is left alone, which is what lets Play go on from here. The sound is ended, not held;
// StartSound later builds the remaining part anew.
void VideoPlayer::Pause() {
    if (!_playing) {
        return;
    }
    _playing = false;
    StopSound();
}

void VideoPlayer::Stop() {
    _playing = false;
    StopSound();
    _time = 0.0;
    // The decoder cannot step back, so the first picture is decoded again and published at once,
    // without waiting for an Update.
    if (_decoder != nullptr && _decoder->Rewind()) {
        ShowPicture();
    }
}

double VideoPlayer::length() const { return _decoder != nullptr ? _decoder->duration() : 0.0; }
int VideoPlayer::width() const { return _decoder != nullptr ? _decoder->width() : 0; }
int VideoPlayer::height() const { return _decoder != nullptr ? _decoder->height() : 0; }
std::int64_t VideoPlayer::picturesShown() const { return _decoder != nullptr ? _decoder->picturesShown() : 0; }

void VideoPlayer::Update() {
    if (!_playing || _decoder == nullptr) {
        return;
    }
    _time += Time::deltaTime();
    const double clipLength = length();
    if (_time < clipLength) {
        if (_decoder->AdvanceTo(_time)) {
            ShowPicture();
        }
        return;
    }
    // fmod keeps the overshoot, so loops do not drift: 9.99 plus 0.03 in a clip of 10 seconds goes
    // on at 0.02. The test for a positive length keeps a zero divisor away from fmod, which would
    // yield NaN.
    if (_isLooping && clipLength > 0.0) {
        _time = std::fmod(_time, clipLength);
        _decoder->Rewind();
        _decoder->AdvanceTo(_time);
        ShowPicture();
        // _time is already wrapped at this point, so the new sound starts at the same offset as
        // the picture.
        StopSound();
        StartSound();
        loopPointReached(this);
        return;
    }
    // Held at the length so that time() does not run past the end. The event is raised last, when
    // isPlaying() is already false.
    _time = clipLength;
    if (_decoder->AdvanceTo(_time)) {
        ShowPicture();
    }
    _playing = false;
    StopSound();
    loopPointReached(this);
}

void VideoPlayer::ShowPicture() {
    if (_decoder == nullptr || _decoder->picture().empty()) {
        return;
    }
    if (_textureName.empty()) {
        _textureName = "video:" + std::to_string(GetInstanceID());
    }
    RuntimeTextures::Set(_textureName, _decoder->picture());
}

void VideoPlayer::StartSound() {
    if (_sound == nullptr) {
        return;
    }
    AudioSystem* system = AudioSystem::Current();
    if (system == nullptr || AudioEmitter::GetOrAdd(gameObject()) == nullptr) {
        return;
    }
    std::shared_ptr<const SoundClip> sound = _sound;
    const std::size_t channels = static_cast<std::size_t>(_sound->channels());
    // The cast to whole sample frames comes before multiplying by the channels, so the cut cannot
    // swap left and right: 1.5 seconds at 48000 in stereo skips 72000 * 2 = 144000 values.
    const std::size_t skip = static_cast<std::size_t>(std::max(0.0, _time) * _sound->sampleRate()) * channels;
    if (skip > 0) {
        // Going on mid-clip: the rest of the track from the picture's time.
        if (skip >= _sound->samples().size()) {
            // The track is shorter than the pictures, so the rest of the clip is silent.
            return;
        }
        std::vector<std::int16_t> rest(_sound->samples().begin() + static_cast<std::ptrdiff_t>(skip),
                                       _sound->samples().end());
        sound = SoundClip::FromSamples(_sound->path(), _sound->channels(), _sound->sampleRate(), std::move(rest));
    }
    // The id is kept because StopSound needs it to end this very sound.
    _soundPlaying = system->NextPlayingId();
    system->backend().PlaySound(_soundPlaying, std::move(sound), _audioBus, _volume, false,
                                AudioObjectInfo::Of(gameObject()));
}

// The id is cleared even when no audio system exists, so a repeated call returns at once.
void VideoPlayer::StopSound() {
    if (_soundPlaying == kInvalidPlayingId) {
        return;
    }
    if (AudioSystem* system = AudioSystem::Existing()) {
        system->backend().StopPlaying(_soundPlaying);
    }
    _soundPlaying = kInvalidPlayingId;
}

// Disabling only pauses: clip, time and decoder are kept, and Play has to be called to go on.
void VideoPlayer::OnDisable() { Pause(); }

void VideoPlayer::OnDestroy() { Release(); }

} // namespace engine
