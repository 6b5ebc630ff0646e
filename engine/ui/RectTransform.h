#pragma once
// The rectangle of an interface element, laid out in its parent's rectangle.
//
// Each anchor is a fraction of the parent's rectangle (0,0 its lower left, 1,1
// its upper right). The element's size is the anchors' span plus sizeDelta, and
// its pivot (a fraction of its own rectangle) sits at the anchors' pivot-weighted
// reference point plus anchoredPosition. Units are canvas units, y up. The
// element keeps its object's Transform in step: the local position's x and y
// follow from the layout, rotation and scale stay the object's own.
//
// A canvas at the root (screen overlay or camera) drives its own rectangle: the
// screen's size divided by the scale factor.
#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class Canvas;

class RectTransform : public Component {
public:
    ~RectTransform() override;
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    glm::vec2 anchorMin() const { return _anchorMin; }
    void SetAnchorMin(glm::vec2 value);
    glm::vec2 anchorMax() const { return _anchorMax; }
    void SetAnchorMax(glm::vec2 value);
    glm::vec2 anchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(glm::vec2 value);
    glm::vec2 sizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(glm::vec2 value);
    glm::vec2 pivot() const { return _pivot; }
    void SetPivot(glm::vec2 value);
    // The lower-left corner relative to the lower-left anchor, the upper-right one relative to the upper-right anchor.
    glm::vec2 offsetMin() const;
    void SetOffsetMin(glm::vec2 value);
    glm::vec2 offsetMax() const;
    void SetOffsetMax(glm::vec2 value);
    // Anchors, pivot, position and size in one call (stretching or fixed, as the anchors say).
    void Set(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 anchoredPosition, glm::vec2 sizeDelta);

    // The rectangle in local space: the pivot is the origin.
    Rect rect() const;
    glm::vec2 size() const { return rect().size(); }
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the element to one parent edge at `inset` from it, `size` long along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Lower left, upper left, upper right, lower right.
    std::array<glm::vec3, 4> GetLocalCorners() const;
    std::array<glm::vec3, 4> GetWorldCorners() const;

    // The parent's rectangle component, or null at a root.
    RectTransform* parentRect() const;
    // The root canvas above (or on) this element, or null.
    Canvas* rootCanvas() const;
    // The nearest canvas on this element or above it, or null.
    Canvas* canvas() const;

    // Writes the laid-out local position into the Transform, ancestors first.
    void SyncTransform() const;
    // Bumps whenever a layout value of this element changes; layout and batches compare it.
    unsigned revision() const { return _revision; }

    // Screen points are pixels, origin bottom left. `camera` is null for screen overlay canvases.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint, const Camera* camera,
                                                   glm::vec2* localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint, const Camera* camera,
                                                   glm::vec3* worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint, const Camera* camera);
    static glm::vec2 WorldToScreenPoint(const Camera* camera, const glm::vec3& world);

    // "anchorMin", "anchorMax", "anchoredPosition", "sizeDelta", "pivot" ([x, y] each).
    void Serialize(Archive& archive) override;
    int CreationPriority() const override { return -100; }
    void OnEnable() override;
    void OnDisable() override;

private:
    void Changed();
    // The pivot's position in the parent's local space.
    glm::vec2 LocalPivotPosition() const;

    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _anchoredPosition{0.0f};
    glm::vec2 _sizeDelta{100.0f};
    glm::vec2 _pivot{0.5f};
    unsigned _revision = 1;
};

} // namespace engine::ui
