#pragma once
// Clips the elements below it to its rectangle (a scissor test when drawn) and
// keeps the pointer from reaching the parts it hides. Masks nest: the visible
// part is the overlap of all of them.
#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class RectTransform;

class RectMask : public Component {
public:
    // The mask's rectangle on screen, in pixels (origin bottom left).
    Rect ScreenRect(const Camera* eventCamera) const;

    // The overlap of the enabled masks on `object`'s ancestors (not the object itself unless `includeSelf`);
    // false when there is none.
    static bool ClipFor(const GameObject* object, const Camera* eventCamera, Rect* clip, bool includeSelf = true);

    ~RectMask() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine::ui
