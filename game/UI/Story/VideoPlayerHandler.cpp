/*
 * Plays one story clip and then continues the run. PlayVideo prepares the clip, starts it together
 * with the subtitle routine, and waits for its end or a full skip gauge. Each way out, failures
 * included, goes through ContinueRun, which acts once and gives the device its sleep time-out
 * back. If the object is destroyed earlier, OnDestroy restores the time-out instead, with
 * _sleepTimeOutSet telling whether that is still to be done.
 */
#include "game/UI/Story/VideoPlayerHandler.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Screen.h"
#include "engine/video/VideoPlayer.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/HelperClasses/ComponentOnPath.h"
#include "game/MetaGame/RunManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Utils/UIHoldToSkip.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(VideoPlayerHandler);

void VideoPlayerHandler::Serialize(engine::Archive& archive) {
    archive.Field("_videoPlayer", _videoPlayerPath);
    archive.Field("_subtitleRoot", _subtitleRootPath);
    archive.Field("_subtitleText", _subtitleTextPath);
    archive.Field("_videoStartedEvent", _videoStartedEvent);
    archive.Field("_subtitles", _subtitles);
    archive.Field("_holdToSkip", _holdToSkipPath);
    archive.Field("_subtitlesTimeOffset", _subtitlesTimeOffset);
    archive.Field("_pauseAudioEvent", _pauseAudioEvent);
    archive.Field("_resumeAudioEvent", _resumeAudioEvent);
}

void VideoPlayerHandler::Awake() {
    _videoPlayer = ComponentOnPath<engine::VideoPlayer>(*this, _videoPlayerPath, "_videoPlayer");
    _subtitleRoot = ObjectOnPath(*this, _subtitleRootPath, "_subtitleRoot");
    _subtitleText = ComponentOnPath<VirelText>(*this, _subtitleTextPath, "_subtitleText");
    _holdToSkip = ComponentOnPath<UIHoldToSkip>(*this, _holdToSkipPath, "_holdToSkip");
}

void VideoPlayerHandler::Start() { StartCoroutine(PlayVideo()); }

engine::Routine VideoPlayerHandler::PlayVideo() {
    // Saved before the first exit below, since ContinueRun restores this value even when no clip
    // plays.
    _startingSleepTimeOut = engine::Screen::sleepTimeout();
    _sleepTimeOutSet = true;
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
    ShowSubtitle(engine::LocalizedString());
    if (!_videoPlayer) {
        VirelLog::Error("The story video has no video player; the run goes on");
        ContinueRun();
        co_return;
    }
    _videoPlayer->Prepare();
    // Waiting for readiness alone would never end for a broken clip, so an error or a vanished
    // player ends the wait too, and the check below sorts out which it was.
    co_await engine::WaitUntil([this] { return !_videoPlayer || _videoPlayer->isPrepared() || _videoPlayer->hasError(); });
    if (!_videoPlayer || !_videoPlayer->isPrepared()) {
        VirelLog::Error("The story video cannot be played; the run goes on");
        ContinueRun();
        co_return;
    }
    // Subscribed before Play, so that even the end of a very short clip is noticed.
    _endReached = _videoPlayer->loopPointReached.Subscribe([this](engine::VideoPlayer*) { _reachedEnd = true; });
    _videoPlayer->Play();
    _playing = true;
    _videoStartedEvent.Post(gameObject());
    StartCoroutine(HandleSubtitles());
    co_await engine::WaitUntil([this] { return _reachedEnd || (_holdToSkip && _holdToSkip->IsFullyHeld()); });
    ContinueRun();
}

engine::Routine VideoPlayerHandler::HandleSubtitles() {
    ShowSubtitle(engine::LocalizedString());
    for (std::size_t i = 0; i < _subtitles.size(); ++i) {
        const float showAt = _subtitles[i].TimeToShow;
        // Follows the clip's own time, so subtitles keep step with the picture. A positive offset
        // shows them earlier: with TimeToShow 5 and an offset of 0.5, the subtitle appears once
        // the clip passes 4.5 seconds. If the player is gone the condition holds at once, so the
        // routine runs out instead of waiting forever.
        co_await engine::WaitUntil([this, showAt] {
            return !_videoPlayer || _videoPlayer->time() + _subtitlesTimeOffset > showAt;
        });
        ShowSubtitle(_subtitles[i].Subtitle);
    }
}

void VideoPlayerHandler::ShowSubtitle(const engine::LocalizedString& subtitle) {
    const bool shown = !subtitle.IsEmpty();
    // An empty subtitle only hides the bar; the old text stays in place until the next one
    // replaces it.
    if (shown && _subtitleText) {
        _subtitleText->SetText(subtitle.GetLocalizedString());
    }
    if (_subtitleRoot) {
        _subtitleRoot->SetActive(shown);
    }
}

bool VideoPlayerHandler::subtitleShown() const { return _subtitleRoot && _subtitleRoot->activeSelf(); }

void VideoPlayerHandler::OnApplicationPause(bool paused) {
    // _playing is true only between Play and ContinueRun, so pausing the application before or
    // after the clip posts no audio event.
    if (!_playing || !_videoPlayer || !_videoPlayer->isPlaying()) {
        return;
    }
    (paused ? _pauseAudioEvent : _resumeAudioEvent).Post(gameObject());
}

void VideoPlayerHandler::ContinueRun() {
    if (_continued) {
        return;
    }
    // Set before anything else happens, so a repeated call cannot continue the run twice.
    _continued = true;
    _playing = false;
    if (_videoPlayer) {
        _videoPlayer->Pause();
    }
    if (_sleepTimeOutSet) {
        engine::Screen::SetSleepTimeout(_startingSleepTimeOut);
        _sleepTimeOutSet = false;
    }
    if (!kestrel::Service<RunManager>::IsValid()) {
        VirelLog::Error("The story video ended without a run to continue");
        return;
    }
    kestrel::Service<RunManager>::Instance()->ContinueRun();
}

void VideoPlayerHandler::OnDestroy() {
    // A scene unloaded under the video (the player quit to the lobby) still gives the device its sleep back.
    if (_sleepTimeOutSet) {
        engine::Screen::SetSleepTimeout(_startingSleepTimeOut);
        _sleepTimeOutSet = false;
    }
}

} // namespace virel
