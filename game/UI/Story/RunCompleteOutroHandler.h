#pragma once
// The end of the game as a short interactive film: the intro clip, then a
// waiting loop in which the player knocks on a door by pressing, three knocks,
// then the last clip; a player who does not knock for `_lazyPlayerTime` seconds
// is helped and the knocks play by themselves. Two video players take turns so
// that each next clip is prepared before it is needed. At the end the credits
// scene loads under a blink transition.
//
// Designer fields: "_videoPlayer", "_videoPlayer2", "_subtitleRoot", "_subtitleText"
// (paths), "_videoClips" (four clip files under data/video/), "_minKnockingTime",
// "_lazyPlayerTime", "_subtitlesIntro", "_subtitlesOutro" (arrays of subtitle pairs),
// "_videoStarted", "_knockHappen", "_lastVideoStarted", "_pauseAudioEvent",
// "_resumeAudioEvent" (event names).
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/UI/Story/SubtitleTimePair.h"

namespace engine {
class VideoPlayer;
}

namespace virel {

class VirelText;

class RunCompleteOutroHandler : public engine::Component {
public:
    static constexpr int IntroVideoIndex = 0;
    static constexpr int WaitingVideoIndex = 1;
    static constexpr int KnockVideoIndex = 2;
    static constexpr int EndVideoIndex = 3;
    static constexpr const char* kCreditsScene = "EndCredits";

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    void FireAudioEvents(int videoIndex);
    void ContinueRun();

    bool touchIsDown() const { return _touchIsDown; }
    // The clip index the film shows now; -1 before the first.
    int currentVideoIndex() const { return _currentVideoIndex; }
    bool subtitleShown() const;
    bool hasContinued() const { return _continued; }

private:
    engine::Routine MainRoutine();
    engine::Routine PlayVideo(int index, int nextIndex, bool shouldLoop);
    engine::Routine Knock(int nextIndex);
    engine::Routine CatchLazyPlayers();
    engine::Routine HandleSubtitles(std::vector<SubtitleTimePair> subtitles);
    void ShowSubtitle(const engine::LocalizedString& subtitle);
    std::string ClipAt(int index) const;

    std::string _videoPlayerPath;
    std::string _videoPlayer2Path;
    std::vector<std::string> _videoClips;
    float _minKnockingTime = 0.5f;
    float _lazyPlayerTime = 7.0f;
    std::string _subtitleRootPath;
    std::string _subtitleTextPath;
    std::vector<SubtitleTimePair> _subtitlesIntro;
    std::vector<SubtitleTimePair> _subtitlesOutro;
    engine::AudioEvent _videoStarted;
    engine::AudioEvent _knockHappen;
    engine::AudioEvent _lastVideoStarted;
    engine::AudioEvent _pauseAudioEvent;
    engine::AudioEvent _resumeAudioEvent;
    bool _touchIsDown = false;
    engine::Coroutine _lazyPlayerCatcher;
    engine::Coroutine _mainRoutine;
    bool _firstVideoPlayerActive = false;

    engine::Ref<engine::VideoPlayer> _videoPlayer;
    engine::Ref<engine::VideoPlayer> _videoPlayer2;
    engine::Ref<engine::GameObject> _subtitleRoot;
    engine::Ref<VirelText> _subtitleText;
    int _currentVideoIndex = -1;
    bool _continued = false;
};

} // namespace virel
