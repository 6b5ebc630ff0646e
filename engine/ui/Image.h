#pragma once
// A sprite drawn in the rectangle (white without one):
// - Simple: stretched over the rectangle (or fitted, keeping the sprite's aspect);
// - Sliced: nine-sliced by the sprite's border, the corners keeping their size;
// - Filled: a part of it, `fillAmount` of the way along a horizontal or vertical
//   edge or round a corner, an edge's middle or the centre (gauges).
// Its preferred size is the sprite's size in pixels.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // Horizontal: Left 0, Right 1. Vertical: Bottom 0, Top 1. Radial90: BottomLeft 0, TopLeft 1, TopRight 2,
    // BottomRight 3. Radial180 and Radial360: Bottom 0, Left 1, Top 2, Right 3.

    const SpriteRef& sprite() const { return _sprite; }
    void SetSprite(SpriteRef sprite);
    // By name ("<sheet>/<sprite>"); an unknown name is logged and clears the sprite.
    void SetSprite(std::string_view spriteName);
    Type type() const { return _type; }
    void SetType(Type type);
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool value);
    bool fillCenter() const { return _fillCenter; }
    void SetFillCenter(bool value);
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method);
    int fillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin);
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    bool fillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool value);
    float pixelsPerUnitMultiplier() const { return _pixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float value);

    // Canvas units per sprite pixel are 100 / the sprite's pixels per unit / the multiplier.
    float pixelsPerUnit() const;
    // Resizes the rectangle to the sprite's size.
    void SetNativeSize();

    UiTexture mainTexture() const override;
    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;

    // Graphic's fields, "sprite" (name), "type" (0..2), "preserveAspect", "fillCenter", "fillMethod" (0..4),
    // "fillOrigin", "fillAmount", "fillClockwise", "pixelsPerUnitMultiplier".
    void Serialize(Archive& archive) override;

protected:
    void OnPopulateMesh(VertexHelper& mesh) override;

private:
    Rect DrawingRect() const;
    void Simple(VertexHelper& mesh, const Rect& rect) const;
    void Sliced(VertexHelper& mesh, const Rect& rect) const;
    void Filled(VertexHelper& mesh, const Rect& rect) const;

    SpriteRef _sprite;
    Type _type = Type::Simple;
    bool _preserveAspect = false;
    bool _fillCenter = true;
    FillMethod _fillMethod = FillMethod::Radial360;
    int _fillOrigin = 0;
    float _fillAmount = 1.0f;
    bool _fillClockwise = true;
    float _pixelsPerUnitMultiplier = 1.0f;
};

} // namespace engine::ui
