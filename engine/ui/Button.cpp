#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Button);

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    _onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) {
        return;
    }
    Press();
}

void Button::OnSubmit(BaseEventData& eventData) {
    Press();
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    DoStateTransition(SelectionState::Pressed, false);
    StartCoroutine(FinishSubmit());
}

Routine Button::FinishSubmit() {
    co_await WaitForSecondsRealtime{colors().fadeDuration};
    EvaluateAndTransitionToSelectionState();
}

} // namespace engine::ui
