#include "game/UI/Utils/SelectionHighlight.h"

#include "engine/core/Archive.h"
#include "engine/ui/Graphic.h"

namespace virel {

using engine::ui::SelectionState;

void SelectionHighlight::Serialize(engine::Archive& archive) {
    archive.Field("_highlightHoverColor", _hover);
    archive.Field("_highlightPressColor", _press);
    archive.Field("_highlightSelectedColor", _selected);
    archive.Field("_highlightNormalColor", _normal);
    archive.Field("_highlightFadeDuration", _fadeDuration);
}

void SelectionHighlight::SetColors(const engine::Color& hover, const engine::Color& press,
                                   const engine::Color& selected, const engine::Color& normal) {
    _hover = hover;
    _press = press;
    _selected = selected;
    _normal = normal;
}

void SelectionHighlight::Reset(engine::ui::Graphic* graphic) {
    _previous = SelectionState::Normal;
    if (graphic != nullptr) {
        graphic->CrossFadeColor(_normal, 0.0f, true, true);
    }
}

void SelectionHighlight::Follow(engine::ui::Graphic* graphic, SelectionState state) {
    if (graphic == nullptr || state == _previous) {
        return;
    }
    _previous = state;
    graphic->CrossFadeColor(ColorFor(state), _fadeDuration, true, true);
}

const engine::Color& SelectionHighlight::ColorFor(SelectionState state) const {
    switch (state) {
    case SelectionState::Highlighted:
        return _hover;
    case SelectionState::Pressed:
        return _press;
    case SelectionState::Selected:
        return _selected;
    case SelectionState::Normal:
    case SelectionState::Disabled:
        break;
    }
    return _normal;
}

} // namespace virel
