#pragma once
// The frame drawn around the selected control in gamepad mode. It shows only in
// gamepad mode, with the menu actions on, no screen transition playing and a
// selected, active control whose options do not hide it; a move to another
// control plays the cursor sound and hides the frame for that one frame.
//
// Designer fields: "_canvas" (path to the cursor's canvas), "_cursor" (path to the
// frame's rectangle), "_standardGroup", "_singleArrowGroup" (paths).
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
namespace ui {
class Canvas;
class RectTransform;
} // namespace ui
} // namespace engine

namespace virel {

class MenuCursor : public engine::Component {
public:
    static bool TryGetCurrentSelection(engine::ui::RectTransform*& rectangle);
    // Normalised screen corners of the rectangle (or of its CustomMenuCursorBounds).
    static void GetCorners(engine::ui::RectTransform* rectangle, glm::vec2& min, glm::vec2& max);
    static bool TryGetCamera(engine::ui::RectTransform* rectangle, engine::Camera*& camera);
    // True when the rectangle differs from the one framed last (which it then becomes).
    bool CursorHasMoved(engine::ui::RectTransform* rectangle);

    engine::ui::Canvas* CursorCanvas() const { return _canvas.get(); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void LateUpdate() override;

private:
    void Hide();

    engine::Ref<engine::ui::Canvas> _canvas;
    engine::Ref<engine::ui::RectTransform> _cursor;
    engine::Ref<engine::GameObject> _standardGroup;
    engine::Ref<engine::GameObject> _singleArrowGroup;
    engine::Ref<engine::ui::RectTransform> _previousSelection;
    std::string _paths[4];
};

} // namespace virel
