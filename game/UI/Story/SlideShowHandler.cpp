/*
 * Steps through a list of slides, with LoadNextImage as the one place that moves forward. The
 * slide's timer, a click on the button and a gamepad menu button all lead there, and each call
 * cancels the running timer before it shows the next slide and starts a new one. Moving past the
 * last slide hands over to the run, after which _continued turns further calls into no-ops.
 */
#include "game/UI/Story/SlideShowHandler.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "game/Core/Analytics/AnalyticsService.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/HelperClasses/ComponentOnPath.h"
#include "game/MetaGame/RunManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SlideShowHandler);

void SlideShowHandler::Serialize(engine::Archive& archive) {
    archive.Field("_image", _imagePath);
    archive.Field("_nextImageButton", _nextImageButtonPath);
    archive.Field("_subtitleText", _subtitleTextPath);
    archive.Field("_slides", _slides);
}

void SlideShowHandler::Awake() {
    _image = ComponentOnPath<engine::ui::Image>(*this, _imagePath, "_image");
    _nextImageButton = ComponentOnPath<engine::ui::Button>(*this, _nextImageButtonPath, "_nextImageButton");
    _subtitleText = ComponentOnPath<VirelText>(*this, _subtitleTextPath, "_subtitleText");
}

void SlideShowHandler::Start() {
    if (kestrel::Service<CanvasManager>::IsValid()) {
        kestrel::Service<CanvasManager>::Instance()->Hide();
    }
    // The old time-out is saved before the first slide loads, because an empty slide list ends the
    // show within that call and restores it right away.
    _startingSleepTimeOut = engine::Screen::sleepTimeout();
    _sleepTimeOutSet = true;
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
    currentIndex = -1;
    LoadNextImage();
    if (_nextImageButton) {
        _clicked = _nextImageButton->onClick().Subscribe([this] { HandleSkipImageClicked(); });
    }
}

void SlideShowHandler::Update() {
    if (VirelInput::AnyGamepadMenuButtonPressThisFrame()) {
        LoadNextImage();
    }
}

void SlideShowHandler::LoadNextImage() {
    if (_continued) {
        return;
    }
    // Without this an early click would leave the old timer running: after a click one second into
    // a slide of three, it would cut the next slide off after two.
    if (_waitRoutine.IsRunning()) {
        StopCoroutine(_waitRoutine);
    }
    _waitRoutine = engine::Coroutine();
    // Start sets the index to -1, so the first call shows slide 0. With three slides, the fourth
    // call reaches index 3 and ends the show.
    ++currentIndex;
    if (currentIndex >= static_cast<int>(_slides.size())) {
        StartGameForTheFirstTime();
        return;
    }
    const SpriteTimePair& slide = _slides[static_cast<std::size_t>(currentIndex)];
    if (_image) {
        _image->SetSprite(slide.Sprite);
    }
    if (_subtitleText) {
        _subtitleText->SetText(slide.Subtitle);
    }
    _waitRoutine = StartCoroutine(AutoAdvance(slide.TimeToWait));
    slide.Audio.Post(gameObject());
}

engine::Routine SlideShowHandler::AutoAdvance(float duration) {
    co_await engine::WaitForSeconds{duration};
    // Reached only when the timer runs out, so waiting and clicking are counted as separate
    // events.
    AnalyticsService::SendSlideshowWaited();
    LoadNextImage();
}

void SlideShowHandler::HandleSkipImageClicked() {
    if (_continued) {
        return;
    }
    AnalyticsService::SendSlideshowSkipped();
    LoadNextImage();
}

void SlideShowHandler::StartGameForTheFirstTime() {
    if (_continued) {
        return;
    }
    _continued = true;
    RestoreSleepTimeOut();
    if (!kestrel::Service<RunManager>::IsValid()) {
        VirelLog::Error("The slide show ended without a run to continue");
        return;
    }
    kestrel::Service<RunManager>::Instance()->ContinueRun();
}

void SlideShowHandler::RestoreSleepTimeOut() {
    // The flag lets the saved value be written back once, whether the show ends first or the
    // object is destroyed first.
    if (_sleepTimeOutSet) {
        engine::Screen::SetSleepTimeout(_startingSleepTimeOut);
        _sleepTimeOutSet = false;
    }
}

void SlideShowHandler::OnDestroy() { RestoreSleepTimeOut(); }

} // namespace virel
