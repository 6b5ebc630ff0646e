#pragma once
// A highlight graphic's cross-fade (on unscaled time, alpha too) to a colour per selection state:
// the part of a button's look that the interface button and its tutorial copy share.
//
// Designer fields (read into the owner): "_highlightHoverColor", "_highlightPressColor",
// "_highlightSelectedColor", "_highlightNormalColor", "_highlightFadeDuration".
#include "engine/render/Color.h"
#include "engine/ui/Selectable.h"

namespace engine {
class Archive;
namespace ui {
class Graphic;
}
} // namespace engine

namespace virel {

class SelectionHighlight {
public:
    void Serialize(engine::Archive& archive);
    void SetColors(const engine::Color& hover, const engine::Color& press, const engine::Color& selected,
                   const engine::Color& normal);
    // Straight back to the normal colour, as a newly enabled button looks.
    void Reset(engine::ui::Graphic* graphic);
    // Fades to the colour of `state` when it changed since the last call; nothing without a graphic.
    void Follow(engine::ui::Graphic* graphic, engine::ui::SelectionState state);

private:
    const engine::Color& ColorFor(engine::ui::SelectionState state) const;

    engine::Color _hover = engine::Color::White();
    engine::Color _press = engine::Color::White();
    engine::Color _selected = engine::Color::White();
    engine::Color _normal{1.0f, 1.0f, 1.0f, 0.0f};
    float _fadeDuration = 0.1f;
    engine::ui::SelectionState _previous = engine::ui::SelectionState::Normal;
};

} // namespace virel
