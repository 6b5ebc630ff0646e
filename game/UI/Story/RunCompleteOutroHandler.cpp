/*
 * Plays the closing film as a chain of coroutines over two video players that swap roles with each
 * clip. MainRoutine runs intro, waiting loop, three knocks and last clip, reading presses from the
 * _touchIsDown flag that Update refreshes. Until the first press CatchLazyPlayers runs beside it,
 * and if its time runs out it stops MainRoutine and plays the rest itself. Both paths go through
 * PlayVideo, whose nextIndex must name the clip that the following call will play, and both finish
 * in ContinueRun, which loads the credits behind a transition.
 */
#include "game/UI/Story/RunCompleteOutroHandler.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/video/VideoPlayer.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/Core/Transitions/BlinkTransition.h"
#include "game/HelperClasses/ComponentOnPath.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Story/CreditsCanvasHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(RunCompleteOutroHandler);

void RunCompleteOutroHandler::Serialize(engine::Archive& archive) {
    archive.Field("_videoPlayer", _videoPlayerPath);
    archive.Field("_videoPlayer2", _videoPlayer2Path);
    archive.Field("_videoClips", _videoClips);
    archive.Field("_minKnockingTime", _minKnockingTime);
    archive.Field("_lazyPlayerTime", _lazyPlayerTime);
    archive.Field("_subtitleRoot", _subtitleRootPath);
    archive.Field("_subtitleText", _subtitleTextPath);
    archive.Field("_subtitlesIntro", _subtitlesIntro);
    archive.Field("_subtitlesOutro", _subtitlesOutro);
    archive.Field("_videoStarted", _videoStarted);
    archive.Field("_knockHappen", _knockHappen);
    archive.Field("_lastVideoStarted", _lastVideoStarted);
    archive.Field("_pauseAudioEvent", _pauseAudioEvent);
    archive.Field("_resumeAudioEvent", _resumeAudioEvent);
}

void RunCompleteOutroHandler::Awake() {
    _videoPlayer = ComponentOnPath<engine::VideoPlayer>(*this, _videoPlayerPath, "_videoPlayer");
    _videoPlayer2 = ComponentOnPath<engine::VideoPlayer>(*this, _videoPlayer2Path, "_videoPlayer2");
    _subtitleRoot = ObjectOnPath(*this, _subtitleRootPath, "_subtitleRoot");
    _subtitleText = ComponentOnPath<VirelText>(*this, _subtitleTextPath, "_subtitleText");
    // A wrong count is only logged: ClipAt answers with an empty name for the clips that are not
    // there, and the film carries on.
    if (_videoClips.size() != 4) {
        VirelLog::Error("The run outro names " + std::to_string(_videoClips.size()) +
                        " clips instead of four; the missing ones are skipped");
    }
}

void RunCompleteOutroHandler::Start() { _mainRoutine = StartCoroutine(MainRoutine()); }

// The coroutines wait on this copy of the input state, both for a press and for its release.
void RunCompleteOutroHandler::Update() { _touchIsDown = VirelInput::AnyPress(); }

// An index outside the list gives an empty string. With two clips named, index 1 gives the second
// and index 3 gives an empty name, which PlayVideo neither prepares nor waits for.
std::string RunCompleteOutroHandler::ClipAt(int index) const {
    return index >= 0 && index < static_cast<int>(_videoClips.size()) ? _videoClips[static_cast<std::size_t>(index)]
                                                                        : std::string();
}

engine::Routine RunCompleteOutroHandler::MainRoutine() {
    if (kestrel::Service<TransitionManager>::IsValid()) {
        kestrel::Service<TransitionManager>::Instance()->ClearTransition();
    }
    _touchIsDown = false;
    if (!_videoPlayer || !_videoPlayer2) {
        VirelLog::Error("The run outro needs two video players; the credits follow at once");
        // Without both players there is nothing to swap, so the film is left out and the player
        // still reaches the credits.
        ContinueRun();
        co_return;
    }
    co_await PlayVideo(IntroVideoIndex, WaitingVideoIndex, false);
    co_await PlayVideo(WaitingVideoIndex, KnockVideoIndex, true);
    // Started only once the waiting clip runs and the knock clip is prepared, so the time for the
    // help does not include the intro.
    _lazyPlayerCatcher = StartCoroutine(CatchLazyPlayers());
    co_await engine::WaitUntil([this] { return _touchIsDown; });
    // The first press ends the help for good; the later knocks wait for the player without a
    // limit.
    StopCoroutine(_lazyPlayerCatcher);
    // The first pass uses the press already awaited above, so only the second and third passes
    // play the waiting clip and wait for a new one. The third pass (knock 2) prepares the end clip
    // instead of the waiting clip.
    for (int knock = 0; knock < 3; ++knock) {
        if (knock > 0) {
            co_await PlayVideo(WaitingVideoIndex, KnockVideoIndex, true);
            co_await engine::WaitUntil([this] { return _touchIsDown; });
        }
        const bool last = knock == 2;
        co_await PlayVideo(KnockVideoIndex, last ? EndVideoIndex : WaitingVideoIndex, true);
        co_await engine::WaitForSeconds{_minKnockingTime};
        // The press must be released before the next pass, otherwise one long press would count as
        // several knocks.
        co_await engine::WaitUntil([this] { return !_touchIsDown; });
    }
    co_await PlayVideo(EndVideoIndex, -1, false);
    ContinueRun();
}

engine::Routine RunCompleteOutroHandler::Knock(int nextIndex) {
    co_await PlayVideo(KnockVideoIndex, nextIndex, true);
    co_await engine::WaitForSeconds{_minKnockingTime};
}

engine::Routine RunCompleteOutroHandler::CatchLazyPlayers() {
    co_await engine::WaitForSeconds{_lazyPlayerTime};
    // MainRoutine is at this point waiting for the first press, with the knock clip prepared on
    // the idle player, so the help can go straight on with a knock. Stopping it keeps the two
    // routines from driving the same players.
    StopCoroutine(_mainRoutine);
    // Each step of the help holds for the least knocking time, waiting loops included.
    co_await Knock(WaitingVideoIndex);
    co_await PlayVideo(WaitingVideoIndex, KnockVideoIndex, true);
    co_await engine::WaitForSeconds{_minKnockingTime};
    co_await Knock(WaitingVideoIndex);
    co_await PlayVideo(WaitingVideoIndex, KnockVideoIndex, true);
    co_await engine::WaitForSeconds{_minKnockingTime};
    co_await Knock(EndVideoIndex);
    co_await PlayVideo(EndVideoIndex, -1, false);
    ContinueRun();
}

// Starts a clip on the idle player and prepares the next one on the other. A clip that does not
// loop holds the caller for its length; a looping one returns as soon as the next clip is ready
// and keeps playing while the caller waits for input.
engine::Routine RunCompleteOutroHandler::PlayVideo(int index, int nextIndex, bool shouldLoop) {
    FireAudioEvents(index);
    if (index == IntroVideoIndex) {
        StartCoroutine(HandleSubtitles(_subtitlesIntro));
    } else if (index == EndVideoIndex) {
        StartCoroutine(HandleSubtitles(_subtitlesOutro));
    }
    // The flag is false at first, so the intro plays on _videoPlayer while _videoPlayer2 prepares
    // the waiting clip; the next call finds the flag true and plays that clip on _videoPlayer2.
    engine::VideoPlayer* self = _firstVideoPlayerActive ? _videoPlayer2.get() : _videoPlayer.get();
    engine::VideoPlayer* other = _firstVideoPlayerActive ? _videoPlayer.get() : _videoPlayer2.get();
    _firstVideoPlayerActive = !_firstVideoPlayerActive;
    if (self == nullptr || other == nullptr) {
        co_return;
    }
    _currentVideoIndex = index;
    const std::string clip = ClipAt(index);
    // A differing clip is expected only while the player is still empty, as for the intro. Any
    // other difference means the previous call's nextIndex did not match this index, so it is
    // logged and the right clip is set unprepared.
    if (self->clip() != clip) {
        if (!self->clip().empty()) {
            VirelLog::Error("Non prepared video is called!");
        }
        self->SetClip(clip);
    }
    self->SetLooping(shouldLoop);
    self->Play();
    const double length = self->length();
    // The old clip runs on for a tenth of a second while the new one starts, and only then is its
    // player stopped and reused.
    co_await engine::WaitForSeconds{0.1f};
    // The players may have gone during the wait, so the references are checked before the raw
    // pointer is used again.
    if (!_videoPlayer || !_videoPlayer2) {
        co_return;
    }
    other->Stop();
    // An index of -1 marks the last clip: the other player is emptied, and the preparing and
    // waiting below are skipped.
    other->SetClip(nextIndex >= 0 ? ClipAt(nextIndex) : std::string());
    if (!other->clip().empty()) {
        other->Prepare();
    }
    if (!shouldLoop) {
        // The wait begins after the short overlap, so a clip of 12 seconds returns about 12.1
        // seconds after its start.
        co_await engine::WaitForSeconds{static_cast<float>(length)};
    }
    if (!other->clip().empty()) {
        co_await engine::WaitUntil([this, other] {
            // An error also ends the wait, so a clip that fails to prepare cannot hold up the
            // film.
            return !_videoPlayer || !_videoPlayer2 || other->isPrepared() || other->hasError();
        });
    }
}

void RunCompleteOutroHandler::FireAudioEvents(int videoIndex) {
    switch (videoIndex) {
        case IntroVideoIndex: _videoStarted.Post(gameObject()); break;
        case KnockVideoIndex: _knockHappen.Post(gameObject()); break;
        case EndVideoIndex: _lastVideoStarted.Post(gameObject()); break;
        default: break;
    }
}

// Takes the list by value because the coroutine goes on reading it after the caller has moved on.
engine::Routine RunCompleteOutroHandler::HandleSubtitles(std::vector<SubtitleTimePair> subtitles) {
    ShowSubtitle(engine::LocalizedString());
    const float start = engine::Time::time();
    for (const SubtitleTimePair& pair : subtitles) {
        // Times count from the start of this routine in game time: one that starts at 12 seconds
        // shows a subtitle with TimeToShow 3 once the clock passes 15.
        const float showAt = start + pair.TimeToShow;
        co_await engine::WaitUntil([showAt] { return engine::Time::time() > showAt; });
        ShowSubtitle(pair.Subtitle);
    }
    ShowSubtitle(engine::LocalizedString());
}

void RunCompleteOutroHandler::ShowSubtitle(const engine::LocalizedString& subtitle) {
    const bool shown = !subtitle.IsEmpty();
    if (shown && _subtitleText) {
        _subtitleText->SetText(subtitle.GetLocalizedString());
    }
    if (_subtitleRoot) {
        _subtitleRoot->SetActive(shown);
    }
}

bool RunCompleteOutroHandler::subtitleShown() const { return _subtitleRoot && _subtitleRoot->activeSelf(); }

void RunCompleteOutroHandler::OnApplicationPause(bool paused) {
    // Either player may carry the current clip, so both are asked; with neither playing, no event
    // is posted.
    const bool playing = (_videoPlayer && _videoPlayer->isPlaying()) || (_videoPlayer2 && _videoPlayer2->isPlaying());
    if (playing) {
        (paused ? _pauseAudioEvent : _resumeAudioEvent).Post(gameObject());
    }
}

void RunCompleteOutroHandler::ContinueRun() {
    // MainRoutine and CatchLazyPlayers both end here, and the flag lets the credits load only
    // once.
    if (_continued) {
        return;
    }
    _continued = true;
    CreditsCanvasHandler::ArrivedFromLobby = false;
    engine::AsyncOperation* load = engine::SceneManager::LoadSceneAsync(kCreditsScene, engine::LoadSceneMode::Single);
    if (load == nullptr) {
        VirelLog::Error("The credits scene cannot be loaded");
        return;
    }
    // The scene is held back so that it does not replace the film before the transition runs its
    // callback. Without the transition service nothing would release it later, so that branch does
    // it at once.
    load->SetAllowSceneActivation(false);
    if (!kestrel::Service<TransitionManager>::IsValid()) {
        load->SetAllowSceneActivation(true);
        return;
    }
    kestrel::Service<TransitionManager>::Instance()->PlayTransitionOut<BlinkTransition>(
        [load] { load->SetAllowSceneActivation(true); });
}

} // namespace virel
