#pragma once
// Base of the vector shapes (flat figures drawn from their parameters, not from
// a mesh): a colour whose alpha fades the whole shape.
#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace engine {

class Shape : public Component {
public:
    const Color& color() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    float alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }

    void Serialize(Archive& archive) override;

private:
    Color _color = Color::White();
};

} // namespace engine
