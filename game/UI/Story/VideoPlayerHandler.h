#pragma once
// A story video between matches: the clip plays with timed, localised subtitles
// until it ends or the player holds the skip gauge full, then the run goes on.
// The device stays awake while it plays; the video's sound follows application
// pauses through the pause and resume audio events.
//
// A clip that cannot be played is logged and the run goes on at once, so the
// run never waits on a broken video.
//
// Designer fields: "_videoPlayer", "_subtitleRoot", "_subtitleText", "_holdToSkip"
// (paths), "_videoStartedEvent", "_pauseAudioEvent", "_resumeAudioEvent" (event
// names), "_subtitles" (array of {"TimeToShow", "Subtitle"}), "_subtitlesTimeOffset".
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "game/UI/Story/SubtitleTimePair.h"

namespace engine {
class VideoPlayer;
}

namespace virel {

class UIHoldToSkip;
class VirelText;

class VideoPlayerHandler : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // Restores the sleep time-out and hands control back to the run (once).
    void ContinueRun();

    bool subtitleShown() const;
    bool hasContinued() const { return _continued; }

private:
    engine::Routine PlayVideo();
    engine::Routine HandleSubtitles();
    void ShowSubtitle(const engine::LocalizedString& subtitle);

    std::string _videoPlayerPath;
    std::string _subtitleRootPath;
    std::string _subtitleTextPath;
    engine::AudioEvent _videoStartedEvent;
    std::vector<SubtitleTimePair> _subtitles;
    std::string _holdToSkipPath;
    float _subtitlesTimeOffset = 0.0f;
    engine::AudioEvent _pauseAudioEvent;
    engine::AudioEvent _resumeAudioEvent;
    int _startingSleepTimeOut = 0;

    engine::Ref<engine::VideoPlayer> _videoPlayer;
    engine::Ref<engine::GameObject> _subtitleRoot;
    engine::Ref<VirelText> _subtitleText;
    engine::Ref<UIHoldToSkip> _holdToSkip;
    engine::Subscription _endReached;
    bool _reachedEnd = false;
    bool _playing = false;
    bool _sleepTimeOutSet = false;
    bool _continued = false;
};

} // namespace virel
