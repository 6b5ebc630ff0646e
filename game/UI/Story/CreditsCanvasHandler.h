#pragma once
// The end credits: they scroll by themselves under a blink-in, and an end button
// shows once they have scrolled through (at once when opened from the lobby).
// The button leads back to the lobby, or after the run's outro to the character
// progression.
//
// Designer fields: "_autoScroll" (path to the AutoScrollText), "_endButton",
// "_canvasRoot", "_marginTop", "_firstHeaderRect", "_thankYouRect" (paths),
// "_creditsStarted" (event name).
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"

namespace engine::ui {
class RectTransform;
}

namespace virel {

class AutoScrollText;
class UIButton;

class CreditsCanvasHandler : public engine::Component {
public:
    static constexpr int kTargetFrameRate = 60;
    // Set by whoever opens the credits: true from the lobby's studio page, false after the outro.
    static inline bool ArrivedFromLobby = false;

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void SetupMargins();
    void HandleScrollReachedEnd();
    void HandleEndClicked();

    bool endButtonShown() const;
    UIButton* EndButton() const { return _endButton.get(); }

private:
    void ShowEndButton(bool shown);

    std::string _autoScrollPath;
    std::string _endButtonPath;
    std::string _canvasRootPath;
    std::string _marginTopPath;
    std::string _firstHeaderRectPath;
    std::string _thankYouRectPath;
    engine::AudioEvent _creditsStarted;

    engine::Ref<AutoScrollText> _autoScroll;
    engine::Ref<UIButton> _endButton;
    engine::Ref<engine::GameObject> _canvasRoot;
    engine::Ref<engine::ui::RectTransform> _marginTop;
    engine::Ref<engine::ui::RectTransform> _firstHeaderRect;
    engine::Ref<engine::ui::RectTransform> _thankYouRect;
    engine::Subscription _reachedEnd;
    engine::Subscription _endClicked;
    bool _menuShown = false;
};

} // namespace virel
