#pragma once
// A UIButton that also reports being held: down raises OnPointerHoldChanged
// with true, up with false (the camera's button controls).
#include "engine/core/Event.h"
#include "game/UI/Utils/UIButton.h"

namespace virel {

class UIHoldButton : public UIButton {
public:
    engine::Event<UIHoldButton*, bool> OnPointerHoldChanged;
    bool IsHeldDown() const { return _isHeldDown; }

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

private:
    bool _isHeldDown = false;
};

} // namespace virel
