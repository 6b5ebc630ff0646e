#pragma once
// The screen of a lost run (and of the tutorial chapter's end): an optional
// short clip that can be skipped by holding, then a consolation line and an
// exit button back to the lobby.
//
// There is no video player in this edition: the clip is its sound and its
// length ("_videoLength"), during which the clip's object shows; a length of 0
// goes straight to the line.
//
// Designer fields: "_chapterZeroEndVfx", "_videoAudio", "_skipAudio" (audio events), "chapter0Quip"
// (localised string), "_quipLocKey" (key in "QuipsTable"), "_playVideo", "_videoLength" (seconds).
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "engine/localization/LocalizedString.h"
#include "game/UI/Manager/GameScreenCanvas.h"

namespace virel {

class UIButton;
class UIHoldToSkip;
class VirelText;

class RunLostCanvas : public GameScreenCanvas {
public:
    void Show() override;
    engine::Routine PlayVideo();
    void ShowYouWokeUp();
    void OnExitClicked();
    engine::GameObject* GetGamepadNavigationObjectToSelect() override;

    VirelText* QuipText() const { return _quipText.get(); }
    UIButton* ExitButton() const { return _exitButton.get(); }
    engine::GameObject* UiGroup() const { return _uiGroup.get(); }
    engine::GameObject* VideoObject() const { return _videoObject.get(); }
    UIHoldToSkip* HoldToSkip() const { return _holdToSkip.get(); }
    void SetPlayVideo(bool play, float length) {
        _playVideo = play;
        _videoLength = length;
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
    float _videoLength = 0.0f;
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
