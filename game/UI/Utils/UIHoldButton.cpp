#include "game/UI/Utils/UIHoldButton.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(UIHoldButton);

void UIHoldButton::OnPointerDown(engine::PointerEventData& eventData) {
    UIButton::OnPointerDown(eventData);
    _isHeldDown = true;
    OnPointerHoldChanged.Invoke(this, true);
}

void UIHoldButton::OnPointerUp(engine::PointerEventData& eventData) {
    UIButton::OnPointerUp(eventData);
    _isHeldDown = false;
    OnPointerHoldChanged.Invoke(this, false);
}

} // namespace virel
