/*
 * Moves a scroll view by the menu's scroll input in gamepad mode. Awake finds the view, and Update
 * reads the action each frame and leaves the checks and the movement to Scroll.
 */
#include "game/UI/InputSpecific/GamepadScroll.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputAction.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/Core/Input/VirelInput.h"
#include "game/UI/Utils/DesignerRef.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GamepadScroll);

void GamepadScroll::Serialize(engine::Archive& archive) { archive.Field("_scroller", _scrollerPath); }

void GamepadScroll::Awake() {
    _scroller = _scrollerPath.empty()
                    ? engine::Ref<engine::ui::ScrollRect>(gameObject()->GetComponent<engine::ui::ScrollRect>())
                    : ResolveDesignerRef<engine::ui::ScrollRect>(*this, _scrollerPath, "_scroller");
}

void GamepadScroll::Update() {
    if (!VirelInput::InGamepadMode()) {
        return;
    }
    VirelInputActions* actions = VirelInput::Actions();
    engine::InputAction* scroll = actions != nullptr ? actions->Menu().Scroll() : nullptr;
    if (scroll != nullptr) {
        Scroll(scroll->ReadValue<glm::vec2>().y, engine::Time::unscaledDeltaTime());
    }
}

void GamepadScroll::Scroll(float vertical, float unscaledDeltaTime) {
    // The dead zone covers both directions: an input from -0.1 to 0.1 moves nothing.
    if (!_scroller || std::abs(vertical) <= 0.1f || _scroller->content() == nullptr) {
        return;
    }
    const float height = _scroller->content()->rect().height;
    // The height is a divisor below, so content without any must stop here.
    if (height <= 0.0f) {
        return;
    }
    // Input 1 at sensitivity 20 over 1/60 s with a height of 1000 gives a step of 0.02. Twice the
    // height halves the step.
    const float step = vertical * _scroller->scrollSensitivity() * unscaledDeltaTime * 60.0f / height;
    _scroller->SetVerticalNormalizedPosition(std::clamp(_scroller->verticalNormalizedPosition() + step, 0.0f, 1.0f));
}

} // namespace virel
