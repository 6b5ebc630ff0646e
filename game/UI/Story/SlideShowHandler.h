#pragma once
// A story slide show between matches: still pictures with a caption and a sound
// each, advanced by a timer (game time) or by a tap on the picture; after the
// last one the run goes on. The device stays awake meanwhile.
//
// Designer fields: "_image" (path to the picture's image), "_nextImageButton"
// (path to the button covering it), "_subtitleText" (path to the caption), and
// "_slides", an array of {"Sprite": "<sheet>/<sprite>", "TimeToWait" (s, default 3),
// "Subtitle" (shown as written), "Audio" (event name)}.
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "engine/io/Json.h"

namespace engine::ui {
class Button;
class Image;
} // namespace engine::ui

namespace virel {

class VirelText;

class SlideShowHandler : public engine::Component {
public:
    struct SpriteTimePair {
        std::string Sprite;
        float TimeToWait = 3.0f;
        std::string Subtitle;
        engine::AudioEvent Audio;
    };

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void LoadNextImage();
    void HandleSkipImageClicked();
    void StartGameForTheFirstTime();

    int currentIndex = -1;
    bool hasContinued() const { return _continued; }

private:
    engine::Routine AutoAdvance(float duration);
    void RestoreSleepTimeOut();

    std::string _imagePath;
    std::string _nextImageButtonPath;
    std::string _subtitleTextPath;
    std::vector<SpriteTimePair> _slides;

    engine::Ref<engine::ui::Image> _image;
    engine::Ref<engine::ui::Button> _nextImageButton;
    engine::Ref<VirelText> _subtitleText;
    engine::Coroutine _waitRoutine;
    engine::Subscription _clicked;
    int _startingSleepTimeOut = 0;
    bool _sleepTimeOutSet = false;
    bool _continued = false;
};

ENGINE_JSON_FIELDS(SlideShowHandler::SpriteTimePair, Sprite, TimeToWait, Subtitle, Audio)

} // namespace virel
