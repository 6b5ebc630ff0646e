#pragma once
// A picture cut from a sprite sheet: the sheet's texture, the rectangle it
// covers there (pixels, origin bottom left), its nine-slice border and its
// texture coordinates. Sprites are named "<sheet>/<sprite>" (see SpriteSheet).
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/Rect.h"

namespace engine::ui {

struct Sprite {
    std::string name;
    // The texture name the renderer loads (a path below the data folder).
    std::string texture;
    glm::vec2 textureSize{0.0f};
    Rect rect;
    // Left, bottom, right, top, in pixels of the sheet.
    glm::vec4 border{0.0f};
    float pixelsPerUnit = 100.0f;

    glm::vec2 uvMin() const { return textureSize.x > 0 ? rect.min() / textureSize : glm::vec2(0.0f); }
    glm::vec2 uvMax() const { return textureSize.x > 0 ? rect.max() / textureSize : glm::vec2(1.0f); }
    bool hasBorder() const { return border != glm::vec4(0.0f); }
};

using SpriteRef = std::shared_ptr<const Sprite>;

} // namespace engine::ui
