#include "game/UI/Tutorial/FakeTutorialUIButtonHighlight.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiPath.h"
#include "game/UI/Utils/UIButton.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(FakeTutorialUIButtonHighlight);

void FakeTutorialUIButtonHighlight::Serialize(engine::Archive& archive) {
    archive.Field("_highlightGraphic", _highlightGraphicPath);
    archive.Field("_highlightHoverColor", _highlightHoverColor);
    archive.Field("_highlightPressColor", _highlightPressColor);
    archive.Field("_highlightSelectedColor", _highlightSelectedColor);
    archive.Field("_highlightNormalColor", _highlightNormalColor);
    archive.Field("_highlightFadeDuration", _highlightFadeDuration);
}

void FakeTutorialUIButtonHighlight::Awake() {
    if (_highlightGraphicPath.empty()) {
        return;
    }
    engine::Transform* found = engine::UiPath::Resolve(transform(), _highlightGraphicPath);
    _highlightGraphic = found != nullptr ? found->gameObject()->GetComponent<engine::ui::Graphic>() : nullptr;
    if (!_highlightGraphic) {
        engine::Debug::LogError("FakeTutorialUIButtonHighlight on '" + gameObject()->name() + "': _highlightGraphic '" +
                                    _highlightGraphicPath + "' names no graphic",
                                this);
    }
}

void FakeTutorialUIButtonHighlight::OnEnable() {
    // The overlay lives in its own scene; the button it copies is the HUD's, in another.
    _hudButton.reset();
    for (UIButton* button : engine::FindObjectsOfType<UIButton>()) {
        if (button->gameObject()->name() == kHudButtonName && button->gameObject()->scene() != gameObject()->scene()) {
            _hudButton = button;
            break;
        }
    }
    _previousSelectionState = SelectionState::Normal;
    if (engine::ui::Graphic* highlight = _highlightGraphic.get()) {
        highlight->CrossFadeColor(_highlightNormalColor, 0.0f, true, true);
    }
}

void FakeTutorialUIButtonHighlight::Update() {
    UIButton* button = _hudButton.get();
    engine::ui::Graphic* highlight = _highlightGraphic.get();
    if (button == nullptr || highlight == nullptr) {
        return;
    }
    const SelectionState state = button->CurrentSelectionState();
    if (state == _previousSelectionState) {
        return;
    }
    _previousSelectionState = state;
    highlight->CrossFadeColor(ColorFor(state), _highlightFadeDuration, true, true);
}

const engine::Color& FakeTutorialUIButtonHighlight::ColorFor(SelectionState state) const {
    switch (state) {
    case SelectionState::Highlighted:
        return _highlightHoverColor;
    case SelectionState::Pressed:
        return _highlightPressColor;
    case SelectionState::Selected:
        return _highlightSelectedColor;
    case SelectionState::Normal:
    case SelectionState::Disabled:
        break;
    }
    return _highlightNormalColor;
}

} // namespace virel
