#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteSheet.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Image);

namespace {

constexpr float kPi = 3.14159265358979f;

// Where a ray from `centre` at `angle` (radians) leaves the rectangle.
glm::vec2 BoundaryPoint(const Rect& rect, glm::vec2 centre, float angle) {
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    float t = 1e30f;
    if (std::abs(d.x) > 1e-6f) {
        t = std::min(t, ((d.x > 0 ? rect.xMax() : rect.x) - centre.x) / d.x);
    }
    if (std::abs(d.y) > 1e-6f) {
        t = std::min(t, ((d.y > 0 ? rect.yMax() : rect.y) - centre.y) / d.y);
    }
    t = std::max(t, 0.0f);
    return centre + d * t;
}

// Position to texture coordinate, linearly across the rectangle.
glm::vec2 UvAt(const Rect& rect, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec2 p) {
    const glm::vec2 f((p.x - rect.x) / std::max(rect.width, 1e-6f), (p.y - rect.y) / std::max(rect.height, 1e-6f));
    return uvMin + (uvMax - uvMin) * f;
}

} // namespace

void Image::SetSprite(SpriteRef sprite) {
    if (sprite != _sprite) {
        _sprite = std::move(sprite);
        SetAllDirty();
    }
}

void Image::SetSprite(std::string_view spriteName) { SetSprite(SpriteSheet::Find(spriteName)); }

void Image::SetType(Type type) {
    if (type != _type) {
        _type = type;
        SetVerticesDirty();
    }
}
void Image::SetPreserveAspect(bool value) {
    if (value != _preserveAspect) {
        _preserveAspect = value;
        SetVerticesDirty();
    }
}
void Image::SetFillCenter(bool value) {
    if (value != _fillCenter) {
        _fillCenter = value;
        SetVerticesDirty();
    }
}
void Image::SetFillMethod(FillMethod method) {
    if (method != _fillMethod) {
        _fillMethod = method;
        SetVerticesDirty();
    }
}
void Image::SetFillOrigin(int origin) {
    if (origin != _fillOrigin) {
        _fillOrigin = origin;
        SetVerticesDirty();
    }
}
void Image::SetFillAmount(float amount) {
    amount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
    if (amount != _fillAmount) {
        _fillAmount = amount;
        SetVerticesDirty();
    }
}
void Image::SetFillClockwise(bool value) {
    if (value != _fillClockwise) {
        _fillClockwise = value;
        SetVerticesDirty();
    }
}
void Image::SetPixelsPerUnitMultiplier(float value) {
    value = std::max(value, 0.01f);
    if (value != _pixelsPerUnitMultiplier) {
        _pixelsPerUnitMultiplier = value;
        SetAllDirty();
    }
}

float Image::pixelsPerUnit() const {
    const float spritePixelsPerUnit = _sprite ? _sprite->pixelsPerUnit : 100.0f;
    return spritePixelsPerUnit / 100.0f * _pixelsPerUnitMultiplier;
}

float Image::preferredWidth() const { return _sprite ? _sprite->rect.width / pixelsPerUnit() : 0.0f; }

float Image::preferredHeight() const { return _sprite ? _sprite->rect.height / pixelsPerUnit() : 0.0f; }

void Image::SetNativeSize() {
    RectTransform* rect = rectTransform();
    if (_sprite == nullptr || rect == nullptr) {
        return;
    }
    rect->SetAnchorMax(rect->anchorMin());
    rect->SetSizeDelta(glm::vec2(preferredWidth(), preferredHeight()));
}

UiTexture Image::mainTexture() const {
    if (!_sprite) {
        return UiTexture{};
    }
    UiTexture texture;
    texture.kind = UiTexture::Kind::Named;
    texture.name = _sprite->texture;
    return texture;
}

Rect Image::DrawingRect() const {
    const RectTransform* rectTransformValue = rectTransform();
    Rect r = rectTransformValue != nullptr ? rectTransformValue->rect() : Rect();
    if (!_preserveAspect || !_sprite || _sprite->rect.height <= 0.0f || r.height <= 0.0f || _type == Type::Sliced) {
        return r;
    }
    const float spriteAspect = _sprite->rect.width / _sprite->rect.height;
    const float rectAspect = r.width / r.height;
    const glm::vec2 pivot = rectTransformValue->pivot();
    if (spriteAspect > rectAspect) {
        const float height = r.width / spriteAspect;
        r.y += (r.height - height) * pivot.y;
        r.height = height;
    } else {
        const float width = r.height * spriteAspect;
        r.x += (r.width - width) * pivot.x;
        r.width = width;
    }
    return r;
}

void Image::OnPopulateMesh(VertexHelper& mesh) {
    const Rect rect = DrawingRect();
    if (rect.width <= 0.0f || rect.height <= 0.0f) {
        return;
    }
    switch (_type) {
    case Type::Simple:
        Simple(mesh, rect);
        break;
    case Type::Sliced:
        if (_sprite && _sprite->hasBorder()) {
            Sliced(mesh, rect);
        } else {
            Simple(mesh, rect);
        }
        break;
    case Type::Filled:
        Filled(mesh, rect);
        break;
    }
}

void Image::Simple(VertexHelper& mesh, const Rect& rect) const {
    const glm::vec2 uvMin = _sprite ? _sprite->uvMin() : glm::vec2(0.0f);
    const glm::vec2 uvMax = _sprite ? _sprite->uvMax() : glm::vec2(1.0f);
    mesh.AddQuad(rect.min(), rect.max(), uvMin, uvMax, color());
}

void Image::Sliced(VertexHelper& mesh, const Rect& rect) const {
    const Sprite& sprite = *_sprite;
    glm::vec4 border = sprite.border / pixelsPerUnit();
    // When the rectangle is smaller than its borders, they shrink in proportion.
    const float horizontal = border.x + border.z;
    const float vertical = border.y + border.w;
    if (horizontal > rect.width && horizontal > 0.0f) {
        border.x *= rect.width / horizontal;
        border.z *= rect.width / horizontal;
    }
    if (vertical > rect.height && vertical > 0.0f) {
        border.y *= rect.height / vertical;
        border.w *= rect.height / vertical;
    }
    const float xs[4] = {rect.x, rect.x + border.x, rect.xMax() - border.z, rect.xMax()};
    const float ys[4] = {rect.y, rect.y + border.y, rect.yMax() - border.w, rect.yMax()};
    const glm::vec2 uv0 = sprite.uvMin();
    const glm::vec2 uv3 = sprite.uvMax();
    const glm::vec2 texel = glm::vec2(1.0f) / sprite.textureSize;
    const float us[4] = {uv0.x, uv0.x + sprite.border.x * texel.x, uv3.x - sprite.border.z * texel.x, uv3.x};
    const float vs[4] = {uv0.y, uv0.y + sprite.border.y * texel.y, uv3.y - sprite.border.w * texel.y, uv3.y};
    for (int ix = 0; ix < 3; ++ix) {
        for (int iy = 0; iy < 3; ++iy) {
            if (!_fillCenter && ix == 1 && iy == 1) {
                continue;
            }
            if (xs[ix + 1] - xs[ix] <= 0.0f || ys[iy + 1] - ys[iy] <= 0.0f) {
                continue;
            }
            mesh.AddQuad({xs[ix], ys[iy]}, {xs[ix + 1], ys[iy + 1]}, {us[ix], vs[iy]}, {us[ix + 1], vs[iy + 1]}, color());
        }
    }
}

void Image::Filled(VertexHelper& mesh, const Rect& rect) const {
    if (_fillAmount <= 0.0f) {
        return;
    }
    const glm::vec2 uvMin = _sprite ? _sprite->uvMin() : glm::vec2(0.0f);
    const glm::vec2 uvMax = _sprite ? _sprite->uvMax() : glm::vec2(1.0f);
    if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) {
        const int axis = _fillMethod == FillMethod::Horizontal ? 0 : 1;
        glm::vec2 lo = rect.min();
        glm::vec2 hi = rect.max();
        glm::vec2 uvLo = uvMin;
        glm::vec2 uvHi = uvMax;
        if (_fillOrigin == 1) {
            lo[axis] = hi[axis] - (hi[axis] - lo[axis]) * _fillAmount;
            uvLo[axis] = uvHi[axis] - (uvHi[axis] - uvLo[axis]) * _fillAmount;
        } else {
            hi[axis] = lo[axis] + (hi[axis] - lo[axis]) * _fillAmount;
            uvHi[axis] = uvLo[axis] + (uvHi[axis] - uvLo[axis]) * _fillAmount;
        }
        mesh.AddQuad(lo, hi, uvLo, uvHi, color());
        return;
    }
    // Radial fills: a fan from the centre of the turn over the part of the rectangle the sweep covers.
    glm::vec2 centre;
    float start = 0.0f;  // angle where the fill begins, turning counter-clockwise
    float range = 0.0f;
    const int origin = ((_fillOrigin % 4) + 4) % 4;
    if (_fillMethod == FillMethod::Radial90) {
        const glm::vec2 corners[4] = {rect.min(), {rect.x, rect.yMax()}, rect.max(), {rect.xMax(), rect.y}};
        centre = corners[origin];
        range = kPi * 0.5f;
        // The quarter inside the rectangle, from the corner: BL 0..90, TL 270..360, TR 180..270, BR 90..180.
        const float lowEdge[4] = {0.0f, kPi * 1.5f, kPi, kPi * 0.5f};
        start = lowEdge[origin];
    } else if (_fillMethod == FillMethod::Radial180) {
        const glm::vec2 middles[4] = {{rect.center().x, rect.y}, {rect.x, rect.center().y},
                                      {rect.center().x, rect.yMax()}, {rect.xMax(), rect.center().y}};
        centre = middles[origin];
        range = kPi;
        const float lowEdge[4] = {0.0f, kPi * 1.5f, kPi, kPi * 0.5f};
        start = lowEdge[origin];
    } else {
        centre = rect.center();
        range = 2.0f * kPi;
        const float originAngle[4] = {kPi * 1.5f, kPi, kPi * 0.5f, 0.0f};
        start = originAngle[origin];
    }
    const float sweep = range * _fillAmount;
    // Clockwise fills begin at the far edge of the range and turn the other way.
    float from = start;
    float direction = 1.0f;
    if (_fillClockwise) {
        from = (_fillMethod == FillMethod::Radial360) ? start : start + range;
        direction = -1.0f;
    }
    std::vector<glm::vec2> points;
    points.push_back(BoundaryPoint(rect, centre, from));
    // Corners strictly inside the sweep, in the order the sweep meets them.
    struct Corner {
        float along;
        glm::vec2 point;
    };
    std::vector<Corner> inside;
    const glm::vec2 corners[4] = {rect.min(), {rect.x, rect.yMax()}, rect.max(), {rect.xMax(), rect.y}};
    for (const glm::vec2& corner : corners) {
        const glm::vec2 d = corner - centre;
        if (glm::length(d) < 1e-4f) {
            continue;
        }
        float along = (std::atan2(d.y, d.x) - from) * direction;
        along = std::fmod(along, 2.0f * kPi);
        if (along < 0.0f) {
            along += 2.0f * kPi;
        }
        if (along > 1e-5f && along < sweep - 1e-5f) {
            inside.push_back({along, corner});
        }
    }
    std::sort(inside.begin(), inside.end(), [](const Corner& a, const Corner& b) { return a.along < b.along; });
    for (const Corner& corner : inside) {
        points.push_back(corner.point);
    }
    points.push_back(BoundaryPoint(rect, centre, from + direction * sweep));
    const int first = mesh.currentVertCount();
    mesh.AddVert(centre, color(), UvAt(rect, uvMin, uvMax, centre));
    for (const glm::vec2& p : points) {
        mesh.AddVert(p, color(), UvAt(rect, uvMin, uvMax, p));
    }
    for (int i = 1; i < static_cast<int>(points.size()); ++i) {
        mesh.AddTriangle(first, first + i, first + i + 1);
    }
}

void Image::Serialize(Archive& archive) {
    Graphic::Serialize(archive);
    std::string spriteName = _sprite ? _sprite->name : std::string();
    archive.Field("sprite", spriteName);
    int type = static_cast<int>(_type);
    archive.Field("type", type);
    archive.Field("preserveAspect", _preserveAspect);
    archive.Field("fillCenter", _fillCenter);
    int method = static_cast<int>(_fillMethod);
    archive.Field("fillMethod", method);
    archive.Field("fillOrigin", _fillOrigin);
    archive.Field("fillAmount", _fillAmount);
    archive.Field("fillClockwise", _fillClockwise);
    archive.Field("pixelsPerUnitMultiplier", _pixelsPerUnitMultiplier);
    if (!archive.IsReading()) {
        return;
    }
    _sprite = spriteName.empty() ? nullptr : SpriteSheet::Find(spriteName);
    if (type < 0 || type > 2) {
        Debug::LogError(archive.context() + ": Image type " + std::to_string(type) + " is not 0..2; Simple is used");
        type = 0;
    }
    _type = static_cast<Type>(type);
    if (method < 0 || method > 4) {
        Debug::LogError(archive.context() + ": Image fillMethod " + std::to_string(method) +
                        " is not 0..4; Radial360 is used");
        method = 4;
    }
    _fillMethod = static_cast<FillMethod>(method);
    _fillAmount = std::isfinite(_fillAmount) ? std::clamp(_fillAmount, 0.0f, 1.0f) : 1.0f;
    _pixelsPerUnitMultiplier = std::max(_pixelsPerUnitMultiplier, 0.01f);
    SetAllDirty();
}

} // namespace engine::ui
