#pragma once
// Marks a place in a scene for developers: a cube of `_radius` in `_colour` at
// the object's position (development builds only).
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace kestrel {

class PositionMarker : public engine::Component {
public:
    // "_radius", "_colour", "_icon" (a texture name; kept for designers, drawn as the cube).
    void Serialize(engine::Archive& archive) override;
    void LateUpdate() override;

private:
    float _radius = 0.25f;
    engine::Color _colour = engine::Color::White();
    std::string _icon;
};

} // namespace kestrel
