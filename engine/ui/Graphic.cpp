#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
    const RectTransform* rect = rectTransform();
    return rect != nullptr ? rect->canvas() : nullptr;
}

void Graphic::SetColor(const Color& color) {
    if (color != _color) {
        _color = color;
        SetVerticesDirty();
    }
}

void Graphic::SetMaterial(std::shared_ptr<Material> material) {
    if (material != _material) {
        _material = std::move(material);
        SetMaterialDirty();
    }
}

std::shared_ptr<Material> Graphic::materialForRendering() const {
    std::shared_ptr<Material> result = _material;
    for (IMaterialModifier* modifier : gameObject()->GetComponents<IMaterialModifier>()) {
        const auto* component = dynamic_cast<const Component*>(modifier);
        if (component == nullptr || component->isActiveAndEnabled()) {
            result = modifier->GetModifiedMaterial(result);
        }
    }
    return result;
}

void Graphic::SetVerticesDirty() { ++_version; }

void Graphic::SetMaterialDirty() { ++_version; }

void Graphic::SetLayoutDirty() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    if (!useAlpha && !useRGB) {
        return;
    }
    Color goal = target;
    if (!useRGB) {
        goal = _drawnColor.WithAlpha(target.a);
    } else if (!useAlpha) {
        goal = target.WithAlpha(_drawnColor.a);
    }
    if (duration <= 0.0f || !isActiveAndEnabled()) {
        _fade.active = false;
        if (goal != _drawnColor) {
            _drawnColor = goal;
            SetVerticesDirty();
        }
        return;
    }
    _fade = Fade{true, _drawnColor, goal, 0.0f, duration, ignoreTimeScale};
    CanvasSystem::Get().AddFading(this);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor(Color(1.0f, 1.0f, 1.0f, alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::TickFade(float scaledDelta, float unscaledDelta) {
    if (!_fade.active) {
        return;
    }
    _fade.elapsed += _fade.ignoreTimeScale ? unscaledDelta : scaledDelta;
    const float t = std::clamp(_fade.elapsed / _fade.duration, 0.0f, 1.0f);
    const glm::vec4 value = glm::mix(_fade.from.ToVector(), _fade.to.ToVector(), t);
    _drawnColor = Color(value);
    if (t >= 1.0f) {
        _drawnColor = _fade.to;
        _fade.active = false;
    }
    SetVerticesDirty();
}

const VertexHelper& Graphic::mesh() {
    const RectTransform* rect = rectTransform();
    const Rect current = rect != nullptr ? rect->rect() : Rect();
    if (_meshVersion != _version || !(current == _meshRect)) {
        _mesh.Clear();
        _mesh.SetTexture(mainTexture());
        OnPopulateMesh(_mesh);
        const glm::vec2 extent(current.width != 0.0f ? current.width : 1.0f, current.height != 0.0f ? current.height : 1.0f);
        for (UiVertex& vertex : _mesh.vertices()) {
            vertex.uv1 = (glm::vec2(vertex.position) - current.min()) / extent;
        }
        for (IMeshModifier* modifier : gameObject()->GetComponents<IMeshModifier>()) {
            const auto* component = dynamic_cast<const Component*>(modifier);
            if (component == nullptr || component->isActiveAndEnabled()) {
                modifier->ModifyMesh(_mesh);
            }
        }
        _meshVersion = _version;
        _meshRect = current;
    }
    return _mesh;
}

void Graphic::OnPopulateMesh(VertexHelper& mesh) {
    const RectTransform* rect = rectTransform();
    if (rect == nullptr) {
        return;
    }
    const Rect r = rect->rect();
    mesh.AddQuad(r.min(), r.max(), {0.0f, 0.0f}, {1.0f, 1.0f}, _color);
}

void Graphic::Serialize(Archive& archive) {
    archive.Field("color", _color);
    archive.Field("raycastTarget", _raycastTarget);
    if (archive.IsReading()) {
        SetAllDirty();
    }
}

void Graphic::Awake() {
    if (gameObject()->GetComponent<RectTransform>() == nullptr) {
        gameObject()->AddComponent<RectTransform>();
    }
}

Graphic::~Graphic() { Canvas::MarkStructureChanged(); }

void Graphic::OnEnable() {
    Canvas::MarkStructureChanged();
    SetAllDirty();
}

void Graphic::OnDisable() {
    Canvas::MarkStructureChanged();
    _fade.active = false;
    _depth = -1;
    SetLayoutDirty();
}

} // namespace engine::ui
