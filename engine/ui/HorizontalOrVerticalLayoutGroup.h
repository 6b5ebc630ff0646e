#pragma once
// Children in one row (horizontal) or one column (vertical), `spacing` apart.
// Along the row each child gets its preferred size, squeezed towards its minimum
// when space is short and grown by its flexible share when there is more; across
// it each child fills the inner height (flexible) or takes its preferred one.
// With `childControlWidth/Height` off, children keep their own sizes and are only
// placed; `childForceExpand` gives every child a flexible share of at least 1.
#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return _spacing; }
    void SetSpacing(float spacing);
    bool childForceExpandWidth() const { return _childForceExpandWidth; }
    void SetChildForceExpandWidth(bool value);
    bool childForceExpandHeight() const { return _childForceExpandHeight; }
    void SetChildForceExpandHeight(bool value);
    bool childControlWidth() const { return _childControlWidth; }
    void SetChildControlWidth(bool value);
    bool childControlHeight() const { return _childControlHeight; }
    void SetChildControlHeight(bool value);
    bool reverseArrangement() const { return _reverseArrangement; }
    void SetReverseArrangement(bool value);

    // LayoutGroup's fields, "spacing", "childForceExpandWidth", "childForceExpandHeight", "childControlWidth",
    // "childControlHeight", "reverseArrangement".
    void Serialize(Archive& archive) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}
    void CalcAlongAxis(int axis);
    void SetChildrenAlongAxis(int axis);

private:
    void GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand, float* min,
                       float* preferred, float* flexible) const;

    bool _vertical;
    float _spacing = 0.0f;
    bool _childForceExpandWidth = true;
    bool _childForceExpandHeight = true;
    bool _childControlWidth = true;
    bool _childControlHeight = true;
    bool _reverseArrangement = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

} // namespace engine::ui
