#pragma once
// A filled rectangle in the object's xy plane, centred on the object, with
// optionally rounded corners (a tile's selection blink).
#include "engine/render/Shape.h"

namespace engine {

class Rectangle final : public Shape {
public:
    float width() const { return _width; }
    void SetWidth(float width) { _width = width; }
    float height() const { return _height; }
    void SetHeight(float height) { _height = height; }
    // Clamped to 0..half the shorter side when drawn; kept as set here.
    float cornerRadius() const { return _cornerRadius; }
    void SetCornerRadius(float radius) { _cornerRadius = radius; }

    void Serialize(Archive& archive) override;

private:
    float _width = 1.0f;
    float _height = 1.0f;
    float _cornerRadius = 0.0f;
};

} // namespace engine
