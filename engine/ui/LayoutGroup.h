#pragma once
// Base of the layout groups: arranges the active children that do not ignore
// layout inside the rectangle less its padding, and tells the layout around
// it the sizes its children add up to.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/ILayoutElement.h"

namespace engine::ui {

class RectTransform;

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// Where a block sits in the space it has: rows top to bottom, columns left to right.
enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
public:
    const RectOffset& padding() const { return _padding; }
    void SetPadding(const RectOffset& padding);
    TextAnchor childAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor alignment);

    float minWidth() const override { return _totalMin.x; }
    float preferredWidth() const override { return _totalPreferred.x; }
    float flexibleWidth() const override { return _totalFlexible.x; }
    float minHeight() const override { return _totalMin.y; }
    float preferredHeight() const override { return _totalPreferred.y; }
    float flexibleHeight() const override { return _totalFlexible.y; }

    void CalculateLayoutInputHorizontal() override;

    RectTransform* rectTransform() const;

    // "padding" {"left", "right", "top", "bottom"}, "childAlignment" (0..8).
    void Serialize(Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    const std::vector<RectTransform*>& rectChildren() const { return _rectChildren; }
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    float GetTotalMinSize(int axis) const { return _totalMin[axis]; }
    float GetTotalPreferredSize(int axis) const { return _totalPreferred[axis]; }
    float GetTotalFlexibleSize(int axis) const { return _totalFlexible[axis]; }
    // 0, 0.5 or 1 along the axis (0 left or top).
    float GetAlignmentOnAxis(int axis) const;
    // Where a block of this size (padding not included) starts along the axis, from the left or top edge.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    static void SetChildAlongAxis(RectTransform* child, int axis, float position);
    static void SetChildAlongAxis(RectTransform* child, int axis, float position, float size);
    void SetDirty();

private:
    RectOffset _padding;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
    std::vector<RectTransform*> _rectChildren;
    glm::vec2 _totalMin{0.0f};
    glm::vec2 _totalPreferred{0.0f};
    glm::vec2 _totalFlexible{0.0f};
};

} // namespace engine::ui
