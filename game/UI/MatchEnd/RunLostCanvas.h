#pragma once
// The screen of a lost run (and of the tutorial chapter's end): an optional
// short clip that can be skipped by holding, then a consolation line and an
// exit button back to the lobby.
//
// A clip that cannot be played, or of length 0, goes straight to the line.
//
// Designer fields: "_chapterZeroEndVfx", "_videoAudio", "_skipAudio" (audio events), "chapter0Quip"
// (localised string), "_quipLocKey" (key in "QuipsTable"), "_playVideo", "_videoClip" (file under
// data/video/).
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "engine/localization/LocalizedString.h"
#include "game/UI/Manager/GameScreenCanvas.h"

namespace engine {
class VideoPlayer;
}

namespace virel {

class UIButton;
class UIHoldToSkip;
class VirelText;

class RunLostCanvas : public GameScreenCanvas {
public:
    void Show() override;
    engine::Routine PlayVideo();
    // Posts the clip's sound once its picture plays, so the two start together.
    engine::Routine SoundWithPicture();
    void ShowYouWokeUp();
    void OnExitClicked();
    engine::GameObject* GetGamepadNavigationObjectToSelect() override;

    VirelText* QuipText() const { return _quipText.get(); }
    UIButton* ExitButton() const { return _exitButton.get(); }
    engine::GameObject* UiGroup() const { return _uiGroup.get(); }
    engine::GameObject* VideoObject() const { return _videoObject.get(); }
    UIHoldToSkip* HoldToSkip() const { return _holdToSkip.get(); }
    engine::VideoPlayer* VideoPlayer() const { return _videoPlayer.get(); }
    void SetPlayVideo(bool play, std::string clip) {
        _playVideo = play;
        _videoClip = std::move(clip);
    }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void BuildWidgets();

    engine::AudioEvent _chapterZeroEndVfx;
    engine::Ref<VirelText> _quipText;
    engine::LocalizedString chapter0Quip{"MatchEndTable", "run_lost_chapter0"};
    std::string _quipLocKey = "run_fail_generic_";
    engine::Ref<UIButton> _exitButton;
    bool _playVideo = false;
    std::string _videoClip;
    engine::Ref<engine::VideoPlayer> _videoPlayer;
    engine::Ref<engine::GameObject> _videoObject;
    engine::AudioEvent _videoAudio;
    engine::Ref<engine::GameObject> _uiGroup;
    engine::Ref<UIHoldToSkip> _holdToSkip;
    engine::AudioEvent _skipAudio;
    engine::Coroutine _video;
    engine::Subscription _exitClick;
    bool _built = false;
};

} // namespace virel
