#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderFields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(RectTransform);

namespace {

// The canvas that drives this element's rectangle, when it is a root canvas on screen.
const Canvas* DrivingCanvas(const RectTransform& rect) {
    const Canvas* canvas = rect.gameObject()->GetComponent<Canvas>();
    if (canvas == nullptr || !canvas->enabled() || !canvas->isRootCanvas() ||
        canvas->renderMode() == RenderMode::WorldSpace) {
        return nullptr;
    }
    return canvas;
}

} // namespace

void RectTransform::Changed() {
    ++_revision;
    SyncTransform();
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

void RectTransform::SetAnchorMin(glm::vec2 value) {
    if (value != _anchorMin) {
        _anchorMin = value;
        Changed();
    }
}
void RectTransform::SetAnchorMax(glm::vec2 value) {
    if (value != _anchorMax) {
        _anchorMax = value;
        Changed();
    }
}
void RectTransform::SetAnchoredPosition(glm::vec2 value) {
    if (value != _anchoredPosition) {
        _anchoredPosition = value;
        ++_revision;
        SyncTransform();
    }
}
void RectTransform::SetSizeDelta(glm::vec2 value) {
    if (value != _sizeDelta) {
        _sizeDelta = value;
        Changed();
    }
}
void RectTransform::SetPivot(glm::vec2 value) {
    if (value != _pivot) {
        _pivot = value;
        Changed();
    }
}

void RectTransform::Set(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 anchoredPosition,
                        glm::vec2 sizeDelta) {
    if (anchorMin == _anchorMin && anchorMax == _anchorMax && pivot == _pivot && anchoredPosition == _anchoredPosition &&
        sizeDelta == _sizeDelta) {
        return;
    }
    _anchorMin = anchorMin;
    _anchorMax = anchorMax;
    _pivot = pivot;
    _anchoredPosition = anchoredPosition;
    _sizeDelta = sizeDelta;
    Changed();
}

glm::vec2 RectTransform::offsetMin() const { return _anchoredPosition - _sizeDelta * _pivot; }

glm::vec2 RectTransform::offsetMax() const { return _anchoredPosition + _sizeDelta * (glm::vec2(1.0f) - _pivot); }

void RectTransform::SetOffsetMin(glm::vec2 value) {
    const glm::vec2 offset = value - offsetMin();
    _sizeDelta -= offset;
    _anchoredPosition += offset * (glm::vec2(1.0f) - _pivot);
    Changed();
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
    const glm::vec2 offset = value - offsetMax();
    _sizeDelta += offset;
    _anchoredPosition += offset * _pivot;
    Changed();
}

RectTransform* RectTransform::parentRect() const {
    const Transform* parent = transform()->parent();
    return parent != nullptr ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = transform(); t != nullptr; t = t->parent()) {
        if (Canvas* canvas = t->gameObject()->GetComponent<Canvas>(); canvas != nullptr && canvas->enabled()) {
            found = canvas;
        }
    }
    return found;
}

Canvas* RectTransform::canvas() const {
    for (const Transform* t = transform(); t != nullptr; t = t->parent()) {
        if (Canvas* canvas = t->gameObject()->GetComponent<Canvas>(); canvas != nullptr && canvas->enabled()) {
            return canvas;
        }
    }
    return nullptr;
}

Rect RectTransform::rect() const {
    glm::vec2 size;
    if (const Canvas* canvas = DrivingCanvas(*this)) {
        size = canvas->canvasSize();
    } else {
        const RectTransform* parent = parentRect();
        const glm::vec2 parentSize = parent != nullptr ? parent->rect().size() : glm::vec2(0.0f);
        size = parentSize * (_anchorMax - _anchorMin) + _sizeDelta;
    }
    return Rect(-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y);
}

glm::vec2 RectTransform::LocalPivotPosition() const {
    const RectTransform* parent = parentRect();
    if (parent == nullptr) {
        return _anchoredPosition;
    }
    const Rect parentRectValue = parent->rect();
    const glm::vec2 anchorLow = parentRectValue.min() + parentRectValue.size() * _anchorMin;
    const glm::vec2 anchorHigh = parentRectValue.min() + parentRectValue.size() * _anchorMax;
    return anchorLow + (anchorHigh - anchorLow) * _pivot + _anchoredPosition;
}

void RectTransform::SyncTransform() const {
    if (RectTransform* parent = parentRect()) {
        parent->SyncTransform();
    }
    Transform* t = const_cast<RectTransform*>(this)->transform();
    if (Canvas* canvas = gameObject()->GetComponent<Canvas>(); canvas != nullptr && DrivingCanvas(*this) != nullptr) {
        canvas->PlaceRoot();
        return;
    }
    const glm::vec2 position = LocalPivotPosition();
    const glm::vec3 current = t->localPosition();
    if (current.x != position.x || current.y != position.y) {
        t->SetLocalPosition(glm::vec3(position, current.z));
    }
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const RectTransform* parent = parentRect();
    const float parentSize = parent != nullptr ? parent->rect().size()[i] : 0.0f;
    glm::vec2 delta = _sizeDelta;
    delta[i] = size - parentSize * (_anchorMax[i] - _anchorMin[i]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    _anchorMin[axis] = anchor;
    _anchorMax[axis] = anchor;
    _sizeDelta[axis] = size;
    _anchoredPosition[axis] = end ? -inset - size * (1.0f - _pivot[axis]) : inset + size * _pivot[axis];
    Changed();
}

std::array<glm::vec3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {glm::vec3(r.x, r.y, 0.0f), glm::vec3(r.x, r.yMax(), 0.0f), glm::vec3(r.xMax(), r.yMax(), 0.0f),
            glm::vec3(r.xMax(), r.y, 0.0f)};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    SyncTransform();
    std::array<glm::vec3, 4> corners = GetLocalCorners();
    const glm::mat4 model = transform()->localToWorldMatrix();
    for (glm::vec3& corner : corners) {
        corner = glm::vec3(model * glm::vec4(corner, 1.0f));
    }
    return corners;
}

bool RectTransform::ScreenPointToWorldPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                       const Camera* camera, glm::vec3* worldPoint) {
    rect.SyncTransform();
    const Transform* t = rect.transform();
    if (camera == nullptr) {
        // Overlay canvases: world space is screen pixels on the plane z = 0... of the element.
        *worldPoint = glm::vec3(screenPoint, t->position().z);
        return true;
    }
    const Ray ray = camera->ScreenPointToRay(glm::vec3(screenPoint, 0.0f));
    const glm::vec3 normal = t->rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    const float denominator = glm::dot(ray.direction, normal);
    if (std::abs(denominator) < 1e-6f) {
        return false;
    }
    const float distance = glm::dot(t->position() - ray.origin, normal) / denominator;
    if (distance < 0.0f) {
        return false;
    }
    *worldPoint = ray.GetPoint(distance);
    return true;
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                       const Camera* camera, glm::vec2* localPoint) {
    glm::vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, &world)) {
        return false;
    }
    const glm::vec3 local = rect.transform()->InverseTransformPoint(world);
    *localPoint = glm::vec2(local);
    return true;
}

bool RectTransform::RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint, const Camera* camera) {
    glm::vec2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, &local) && rect.rect().Contains(local);
}

glm::vec2 RectTransform::WorldToScreenPoint(const Camera* camera, const glm::vec3& world) {
    if (camera == nullptr) {
        return glm::vec2(world);
    }
    return glm::vec2(camera->WorldToScreenPoint(world));
}

void RectTransform::Serialize(Archive& archive) {
    VectorField(archive, "anchorMin", _anchorMin);
    VectorField(archive, "anchorMax", _anchorMax);
    VectorField(archive, "anchoredPosition", _anchoredPosition);
    VectorField(archive, "sizeDelta", _sizeDelta);
    VectorField(archive, "pivot", _pivot);
    if (archive.IsReading()) {
        ++_revision;
    }
}

RectTransform::~RectTransform() { Canvas::MarkStructureChanged(); }

void RectTransform::OnEnable() {
    Canvas::MarkStructureChanged();
    SyncTransform();
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

void RectTransform::OnDisable() {
    Canvas::MarkStructureChanged();
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

} // namespace engine::ui
