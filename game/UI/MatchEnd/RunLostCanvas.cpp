/*
 * Ends a lost run in up to two phases that share one canvas: a skippable clip, then a line of text
 * with an exit button. Two sibling objects hold the phases, and the code activates one as it
 * deactivates the other. Show picks the starting phase, and PlayVideo always hands over to
 * ShowYouWokeUp, whether the clip ran out, was skipped or failed to load. The exit button leads to
 * the lobby, through a fade when there is one.
 */
#include "game/UI/MatchEnd/RunLostCanvas.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoPlayer.h"
#include "engine/ui/RectTransform.h"
#include "game/Audio/AudioManager.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/UI/Localisation/LocalisationUtils.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Utils/ScreenBuilder.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Utils/UIHoldToSkip.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(RunLostCanvas);

namespace {

constexpr float kExitFadeSeconds = 1.0f;

// A plain function, so it can be handed to the fade as its action or called directly. It does
// nothing when the state manager is not registered.
void ShowLobbyScreen() {
    if (kestrel::Service<GameStateManager>::IsValid()) {
        kestrel::Service<GameStateManager>::Instance()->ShowLobbyScreen();
    }
}

} // namespace

void RunLostCanvas::Serialize(engine::Archive& archive) {
    GameScreenCanvas::Serialize(archive);
    archive.Field("_chapterZeroEndVfx", _chapterZeroEndVfx);
    archive.Field("chapter0Quip", chapter0Quip);
    archive.Field("_quipLocKey", _quipLocKey);
    archive.Field("_playVideo", _playVideo);
    archive.Field("_videoClip", _videoClip);
    archive.Field("_videoAudio", _videoAudio);
    archive.Field("_skipAudio", _skipAudio);
}

void RunLostCanvas::Awake() {
    GameScreenCanvas::Awake();
    BuildWidgets();
}

// The click handler captures this, so it is unsubscribed before the base class tears down.
void RunLostCanvas::OnDestroy() {
    _exitClick.Reset();
    GameScreenCanvas::OnDestroy();
}

// Called from Awake and again from Show; the flag makes every call after the first return at once,
// so the widgets are not doubled.
void RunLostCanvas::BuildWidgets() {
    if (_built) {
        return;
    }
    _built = true;
    ScreenBuilder::Backdrop("Background", transform(), engine::Color{0.05f, 0.05f, 0.09f, 1.0f});

    engine::ui::RectTransform* video = ScreenBuilder::FullScreen("Video", transform());
    auto* picture = video->gameObject()->AddComponent<engine::ui::RawImage>();
    picture->SetRaycastTarget(false);
    _videoPlayer = video->gameObject()->AddComponent<engine::VideoPlayer>();
    _videoPlayer->SetTargetImage(picture);
    // The hold gauge is a child of the video object, so it appears and disappears together with
    // the clip.
    engine::ui::RectTransform* hold =
        ScreenBuilder::Element("HoldToSkip", video->transform(), {1.0f, 0.0f}, {-90.0f, 90.0f}, {96.0f, 96.0f});
    auto* gauge = hold->gameObject()->AddComponent<engine::ui::Image>();
    gauge->SetSprite("Interface/Ring");
    gauge->SetType(engine::ui::Image::Type::Filled);
    gauge->SetFillMethod(engine::ui::Image::FillMethod::Radial360);
    gauge->SetColor(ScreenBuilder::kBarColor);
    gauge->SetRaycastTarget(false);
    _holdToSkip = hold->gameObject()->AddComponent<UIHoldToSkip>();
    _holdToSkip->SetProgressImage(gauge);
    _videoObject = video->gameObject();
    // Hidden until PlayVideo turns it on, so a showing without a clip never displays the empty
    // picture.
    _videoObject->SetActive(false);

    engine::ui::RectTransform* group = ScreenBuilder::FullScreen("UiGroup", transform());
    _uiGroup = group->gameObject();
    engine::ui::RectTransform* titleRow =
        ScreenBuilder::Element("Title", group->transform(), {0.5f, 0.5f}, {0.0f, 170.0f}, {900.0f, 90.0f});
    VirelText* title = ScreenBuilder::Label("Text", titleRow->transform(), 56.0f);
    title->SetLocalizedText(engine::LocalizedString{"MatchEndTable", "run_lost_title"});
    title->SetColor(ScreenBuilder::kLossColor);
    engine::ui::Image* quipPanel = ScreenBuilder::Panel("QuipPanel", group->transform(), {0.5f, 0.5f}, {0.0f, 20.0f},
                                                        {860.0f, 170.0f}, ScreenBuilder::kPanelColor);
    _quipText = ScreenBuilder::Label("Quip", quipPanel->transform(), 30.0f, engine::TextAlignment::Center, true);
    _exitButton = ScreenBuilder::Button("ExitButton", group->transform(), {0.5f, 0.5f}, {0.0f, -170.0f},
                                        {320.0f, 84.0f}, std::string(), 30.0f);
    if (engine::Transform* label = _exitButton->transform()->Find("Label")) {
        label->gameObject()->GetComponent<VirelText>()->SetLocalizedText(
            engine::LocalizedString{"MatchEndTable", "run_lost_exit"});
    }
    _exitClick = _exitButton->onClick().Subscribe([this] { OnExitClicked(); });
}

// Switches the exit button back on, since a press in an earlier showing left it off, and then
// starts with the clip or goes straight to the text.
void RunLostCanvas::Show() {
    BuildWidgets();
    GameScreenCanvas::Show();
    _exitButton->SetInteractable(true);
    if (_playVideo) {
        _video = StartCoroutine(PlayVideo());
    } else {
        ShowYouWokeUp();
    }
}

// Runs beside PlayVideo and holds the sound back until the player reports that it is playing, so
// that sound and picture start together.
engine::Routine RunLostCanvas::SoundWithPicture() {
    co_await engine::WaitUntil([this] { return _videoPlayer && _videoPlayer->isPlaying(); });
    _videoAudio.Post(gameObject());
}

engine::Routine RunLostCanvas::PlayVideo() {
    _videoObject->SetActive(true);
    _uiGroup->SetActive(false);
    engine::VideoPlayer* player = _videoPlayer.get();
    player->SetClip(_videoClip);
    player->Prepare();
    // A clip that failed to prepare counts as zero seconds long, so the loop below is passed over
    // and the text appears without a wait.
    const float length = player->hasError() ? 0.0f : static_cast<float>(player->length());
    StartCoroutine(SoundWithPicture());
    player->Play();
    float elapsed = 0.0f;
    // Adds up frame times until the clip's length is reached. With a 5 second clip at 0.02 seconds
    // a frame, that is about 250 passes. Unscaled time keeps the count going even when the game's
    // time scale is zero.
    while (elapsed < length) {
        // Tested before the frame's time is added, so a full hold ends the clip without waiting
        // for another frame.
        if (_holdToSkip->IsFullyHeld()) {
            _skipAudio.Post(gameObject());
            break;
        }
        elapsed += engine::Time::unscaledDeltaTime();
        co_await engine::NextFrame{};
    }
    // Natural end and skip both come through here, so the player is stopped before its object is
    // hidden.
    player->Stop();
    ShowYouWokeUp();
}

void RunLostCanvas::ShowYouWokeUp() {
    _videoObject->SetActive(false);
    _uiGroup->SetActive(true);
    const RunManager* run = kestrel::Service<RunManager>::IsValid() ? kestrel::Service<RunManager>::Instance() : nullptr;
    // A random quip needs a run beyond chapter 0. Chapter 0 and a missing run manager both take
    // the fixed line below.
    if (run != nullptr && run->CurrentChapterIndex() != 0) {
        const auto quips = LocalisationUtils::GetQuipTextsFromLocalisation(_quipLocKey);
        // With a missing or empty list the text keeps what it had and no voice is posted.
        if (quips && !quips->empty()) {
            const engine::LocalizedString& quip =
                (*quips)[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(quips->size())))];
            _quipText->SetText(quip.GetLocalizedString());
            if (kestrel::Service<AudioManager>::IsValid()) {
                AudioManager* audio = kestrel::Service<AudioManager>::Instance();
                // The quip's localisation key doubles as the name of its audio event, so the voice
                // matches the line drawn. Renaming a key therefore needs the event renamed too.
                audio->PostEvent(quip.key, audio->gameObject());
            }
        }
    } else {
        _quipText->SetText(chapter0Quip.GetLocalizedString());
        _chapterZeroEndVfx.Post(gameObject());
    }
    // Comes after the group is active, because GetGamepadNavigationObjectToSelect offers the exit
    // button only while it is active in the hierarchy.
    RefreshSelection();
}

void RunLostCanvas::OnExitClicked() {
    // A second press while the fade runs would only ask for the lobby again.
    _exitButton->SetInteractable(false);
    if (kestrel::Service<UIFadeManager>::IsValid()) {
        kestrel::Service<UIFadeManager>::Instance()->Fade(ShowLobbyScreen, kExitFadeSeconds);
    } else {
        ShowLobbyScreen();
    }
}

// Gives null during the clip, when the group holding the button is inactive, and also before the
// button has been built.
engine::GameObject* RunLostCanvas::GetGamepadNavigationObjectToSelect() {
    return _exitButton && _exitButton->gameObject()->activeInHierarchy() ? _exitButton->gameObject() : nullptr;
}

} // namespace virel
