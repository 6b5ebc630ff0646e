/*
 * Turns one ability's mastery gain into a moving ring hand, a straight bar and sound. Init has to
 * come first: it finds the target value, hides the widget when there is none, and draws the
 * mastery held before the match. AnimateProgress then moves a value from the old mastery to the
 * new one frame by frame, and UpdateProgressUI turns each value into a fraction of the target. The
 * two share the result and target that Init stored, while FinishAnimation only sets a flag that
 * the animation loop reads.
 */
#include "game/UI/Progression/AbilityProgressWidget.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/Audio/ProgressBarAudio.h"
#include "game/MetaGame/MasteryDefinitions.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Utils/ScreenBuilder.h"
#include "game/UI/Widgets/AbilityDescriptionLookup.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AbilityProgressWidget);

void AbilityProgressWidget::Serialize(engine::Archive& archive) {
    archive.Field("_animationDuration", _animationDuration);
}

void AbilityProgressWidget::Awake() { BuildWidgets(); }

void AbilityProgressWidget::BuildWidgets() {
    // Awake and Init both call this, so whichever runs first builds the widgets and the other call
    // does nothing.
    if (_built) {
        return;
    }
    _built = true;
    engine::Transform* root = transform();
    _progressBarAudio = gameObject()->AddComponent<ProgressBarAudio>();
    engine::ui::Image* ring = ScreenBuilder::Panel("Ring", root, {0.0f, 0.5f}, {20.0f, 0.0f}, {88.0f, 88.0f},
                                                   ScreenBuilder::kBarColor, "Interface/Ring");
    ring->SetType(engine::ui::Image::Type::Simple);
    // The pivot has no size and sits at the ring's centre. The hand is its child, set off from it,
    // so turning the pivot alone sweeps the hand round the ring.
    engine::ui::RectTransform* pivot = ScreenBuilder::Element("ProgressLine", ring->transform(), {0.5f, 0.5f},
                                                              {0.0f, 0.0f}, {0.0f, 0.0f});
    engine::ui::Image* hand = ScreenBuilder::Panel("Hand", pivot->transform(), {0.5f, 0.5f}, {0.0f, 24.0f},
                                                   {8.0f, 48.0f}, engine::Color::White(), "Interface/White");
    hand->SetType(engine::ui::Image::Type::Simple);
    _progressLineTransform = pivot->gameObject();
    engine::ui::RectTransform* titleRow =
        ScreenBuilder::Element("Title", root, {0.0f, 1.0f}, {128.0f, -10.0f}, {400.0f, 44.0f});
    _title = ScreenBuilder::Label("Text", titleRow->transform(), 28.0f, engine::TextAlignment::Left);
    _progressSlider = ScreenBuilder::Bar("MasteryBar", root, {0.0f, 0.0f}, {140.0f, 22.0f}, {460.0f, 26.0f},
                                         engine::Color{0.55f, 0.50f, 1.0f, 1.0f});
}

void AbilityProgressWidget::Init(const AbilityMasteryResult& result) {
    BuildWidgets();
    _masteryResult = result;
    const RunManager* run = kestrel::Service<RunManager>::IsValid() ? kestrel::Service<RunManager>::Instance() : nullptr;
    unsigned target = 0;
    const bool defined = result.Ability != AbilityTypes::None && run != nullptr &&
                         run->MasteryDefinitions().TryGetMasteryTarget(result.Ability, target);
    // Without an ability, a run manager or a table entry there is nothing to measure against, so
    // the whole row is hidden. A later Init with a defined ability shows it again.
    if (!defined) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    unsigned current = 0;
    if (kestrel::Service<SaveGameManager>::IsValid()) {
        kestrel::Service<SaveGameManager>::Instance()->GetMasteryData(result.Ability, current, target);
    }
    // An ability never used yet has no entry, and the record then reports no target: the table's stands.
    if (target == 0) {
        run->MasteryDefinitions().TryGetMasteryTarget(result.Ability, target);
    }
    // Has to be set before the call below, which divides by it.
    _currentAbilityMaxValue = target;
    UpdateProgressUI(static_cast<float>(result.PreviousMastery));
    UpdateLabel(result.Ability);
}

void AbilityProgressWidget::UpdateProgressUI(float value) {
    // Stays at 1 once the value reaches the target, so surplus mastery cannot overfill the bar.
    // Below the target, 30 of 120 gives 0.25: the pivot turns to -90 degrees and the slider stands
    // at a quarter. The progress sound belongs to that branch alone.
    float fraction = 1.0f;
    if (value < static_cast<float>(_currentAbilityMaxValue)) {
        fraction = value / static_cast<float>(_currentAbilityMaxValue);
        _progressBarAudio->PlayProgressAudio(fraction);
    }
    _progressLineTransform->transform()->SetLocalRotation(glm::angleAxis(glm::radians(fraction * -360.0f), glm::vec3(0, 0, 1)));
    _progressSlider->SetValue(fraction);
}

float AbilityProgressWidget::Fraction() const { return _progressSlider ? _progressSlider->value() : 0.0f; }

void AbilityProgressWidget::UpdateLabel(AbilityTypes ability) {
    const CanvasManager* canvases =
        kestrel::Service<CanvasManager>::IsValid() ? kestrel::Service<CanvasManager>::Instance() : nullptr;
    _title->SetText(AbilityDescriptionLookup::Name(canvases != nullptr ? canvases->AbilityDefinitions() : nullptr, ability));
}

engine::Routine AbilityProgressWidget::AnimateProgress(MasteredCallback callback) {
    if (_masteryResult.PreviousMastery == _masteryResult.CurrentMastery) {
        co_return;
    }
    // Drops a request made before this start. A hold that is still going on sets the flag again
    // from the canvas's Update.
    _finishRequested = false;
    _progressBarAudio->PlayStartAudio();
    float t = 0.0f;
    const float from = static_cast<float>(_masteryResult.PreviousMastery);
    const float to = static_cast<float>(_masteryResult.CurrentMastery);
    // With a duration of 1 second, frames of 0.25 seconds and mastery going from 10 to 20, this
    // draws 12.5, 15, 17.5 and 20. The first step is drawn without waiting and the last ends the
    // loop without another frame. A finish request or a duration of 0 draws 20 at once.
    while (t < 1.0f) {
        const float step = _animationDuration > 0.0f ? engine::Time::unscaledDeltaTime() / _animationDuration : 1.0f;
        t = _finishRequested ? 1.0f : std::min(1.0f, t + step);
        UpdateProgressUI(from + (to - from) * t);
        if (t < 1.0f) {
            co_await engine::NextFrame{};
        }
    }
    _progressBarAudio->PlayStopAudio();
    // The early return above also skips this, so an ability whose mastery did not move gets no
    // callback even if it stands at its target.
    if (callback && _masteryResult.CurrentMastery >= static_cast<int>(_currentAbilityMaxValue)) {
        co_await callback(_masteryResult);
    }
}

} // namespace virel
