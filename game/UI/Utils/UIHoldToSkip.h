#pragma once
// A hold-to-skip gauge: while any input is held its fill grows on unscaled
// time (so it fills while the game is paused); a release empties it at once.
// Its owner polls IsFullyHeld.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Image;
}

namespace virel {

class UIHoldToSkip : public engine::Component {
public:
    bool IsFullyHeld() const { return _heldDuration >= _durationToHoldForSkip; }
    float heldDuration() const { return _heldDuration; }
    void SetDurationToHoldForSkip(float seconds) { _durationToHoldForSkip = seconds; }
    void SetProgressImage(engine::ui::Image* image);

    // "_durationToHoldForSkip", "_progressImage" (path to the image).
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void ShowProgress();

    float _durationToHoldForSkip = 2.0f;
    engine::Ref<engine::ui::Image> _progressImage;
    float _heldDuration = 0.0f;
    std::string _progressImagePath;
};

} // namespace virel
