#pragma once
// The mastery bar of the heroine's ability on the progression screen: a ring
// and a straight bar animated on unscaled time from the mastery before the
// match to the mastery after it.
//
// Designer fields: "_animationDuration" (seconds, 1).
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/MetaGame/MatchResults.h"

namespace engine {
class GameObject;
namespace ui {
class Slider;
}
}

namespace virel {

class ProgressBarAudio;
class VirelText;

class AbilityProgressWidget : public engine::Component {
public:
    // Run when the mastery reached its target; the bar waits for it.
    using MasteredCallback = std::function<engine::Routine(const AbilityMasteryResult&)>;

    void Init(const AbilityMasteryResult& result);
    engine::Routine AnimateProgress(MasteredCallback callback);
    void UpdateProgressUI(float value);
    void UpdateLabel(AbilityTypes ability);
    void FinishAnimation() { _finishRequested = true; }

    float Fraction() const;
    unsigned CurrentAbilityMaxValue() const { return _currentAbilityMaxValue; }
    VirelText* Title() const { return _title.get(); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;

private:
    void BuildWidgets();

    engine::Ref<VirelText> _title;
    engine::Ref<engine::ui::Slider> _progressSlider;
    float _animationDuration = 1.0f;
    // The object turned round the ring; its transform is the progress line's.
    engine::Ref<engine::GameObject> _progressLineTransform;
    engine::Ref<ProgressBarAudio> _progressBarAudio;
    AbilityMasteryResult _masteryResult;
    unsigned _currentAbilityMaxValue = 0;
    bool _finishRequested = false;
    bool _built = false;
};

} // namespace virel
