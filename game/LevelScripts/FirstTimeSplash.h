#pragma once
// The title sequence over the first chapter-zero stage: the logo fades in and out,
// the headphones notice fades in, then a full-screen cross-fade reveals the level
// while the splash removes itself. It lives on an object template with its own
// overlay canvas and makes its widgets when it wakes.
//
// Designer fields: "_fadeInDuration", "_fadeOutDuration" (seconds), "_fadeInCurve",
// "_fadeOutCurve" (opacity over normalised time), "_cloudFadeDuration" (seconds).
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class CanvasGroup;
}

namespace virel {

class FirstTimeSplash : public engine::Component {
public:
    engine::Routine Run();
    static engine::Routine Fade(engine::ui::CanvasGroup* group, float duration, engine::AnimationCurve curve);
    void OnFadeReady();

    engine::ui::CanvasGroup* LogoGroup() const { return _logoGroup.get(); }
    engine::ui::CanvasGroup* HeadphonesGroup() const { return _headphonesGroup.get(); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;

private:
    void BuildWidgets();

    engine::Ref<engine::ui::CanvasGroup> _logoGroup;
    engine::Ref<engine::ui::CanvasGroup> _headphonesGroup;
    float _fadeInDuration = 1.0f;
    float _fadeOutDuration = 1.0f;
    engine::AnimationCurve _fadeInCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve _fadeOutCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    float _cloudFadeDuration = 1.0f;
    bool _built = false;
};

} // namespace virel
