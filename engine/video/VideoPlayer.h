#pragma once
// Plays one clip from data/video/ on its object: pictures decoded with FFmpeg
// into a runtime texture (shown by a RawImage), the sound track through the
// audio engine on a bus. Playback time is game time, so a paused game holds
// the picture, and headless runs decode and advance exactly as windowed ones.
//
// Use: SetClip (or the "clip" field), Prepare (synchronous: isPrepared() or
// hasError() right after), Play; poll isPlaying()/time() or listen to
// loopPointReached, raised each time the clip reaches its end (then it stops,
// or starts over when looping).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class RawImage;
}

namespace engine {

class SoundClip;
class VideoDecoder;

class VideoPlayer : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    const std::string& clip() const { return _clip; }
    // A different clip stops playback and drops what was prepared; "" leaves the player empty.
    void SetClip(std::string file);
    bool isLooping() const { return _isLooping; }
    void SetLooping(bool looping) { _isLooping = looping; }

    // Opens the clip and decodes its first picture and its sound. A clip that cannot be read
    // is logged, raises errorReceived and leaves hasError() true.
    void Prepare();
    bool isPrepared() const { return _prepared; }
    bool hasError() const { return _error; }
    // Prepares when needed, then plays from the current time.
    void Play();
    // Holds the picture and silences the sound; Play goes on from here.
    void Pause();
    // Back to the start, not playing; the clip stays prepared.
    void Stop();
    bool isPlaying() const { return _playing; }

    // Seconds into the clip.
    double time() const { return _time; }
    // The clip's length in seconds; 0 until prepared.
    double length() const;
    int width() const;
    int height() const;
    // The runtime texture the pictures go to (unique per player).
    const std::string& textureName() const { return _textureName; }
    // The raw image that shows the pictures (may be none).
    void SetTargetImage(ui::RawImage* image);
    // Pictures shown since the clip was prepared.
    std::int64_t picturesShown() const;

    Event<VideoPlayer*> prepareCompleted;
    Event<VideoPlayer*> loopPointReached;
    Event<VideoPlayer*, const std::string&> errorReceived;

    // "clip" (file under data/video/), "isLooping", "targetImage" (path to a RawImage; "" or absent: the
    // raw image on the player's own object, if any),
    // "audioBus" (default "Music"), "volume".
    void Serialize(Archive& archive) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Release();
    void Fail(const std::string& reason);
    void ShowPicture();
    void StartSound();
    void StopSound();

    std::string _clip;
    bool _isLooping = false;
    std::string _targetImagePath;
    std::string _audioBus = "Music";
    float _volume = 1.0f;

    Ref<ui::RawImage> _targetImage;
    std::string _textureName;
    std::unique_ptr<VideoDecoder> _decoder;
    std::shared_ptr<const SoundClip> _sound;
    PlayingId _soundPlaying = kInvalidPlayingId;
    bool _prepared = false;
    bool _error = false;
    bool _playing = false;
    double _time = 0.0;
};

} // namespace engine
