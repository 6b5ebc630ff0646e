#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(HorizontalLayoutGroup);
ENGINE_REGISTER_COMPONENT(VerticalLayoutGroup);

void HorizontalOrVerticalLayoutGroup::SetSpacing(float spacing) {
    _spacing = spacing;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandWidth(bool value) {
    _childForceExpandWidth = value;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandHeight(bool value) {
    _childForceExpandHeight = value;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlWidth(bool value) {
    _childControlWidth = value;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlHeight(bool value) {
    _childControlHeight = value;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetReverseArrangement(bool value) {
    _reverseArrangement = value;
    SetDirty();
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, bool controlSize,
                                                    bool forceExpand, float* min, float* preferred,
                                                    float* flexible) const {
    if (!controlSize) {
        *min = child.sizeDelta()[axis];
        *preferred = *min;
        *flexible = 0.0f;
    } else {
        *min = LayoutUtility::GetMinSize(child, axis);
        *preferred = LayoutUtility::GetPreferredSize(child, axis);
        *flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (forceExpand) {
        *flexible = std::max(*flexible, 1.0f);
    }
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis) {
    const float padding = static_cast<float>(axis == 0 ? this->padding().horizontal() : this->padding().vertical());
    const bool controlSize = axis == 0 ? _childControlWidth : _childControlHeight;
    const bool forceExpand = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
    float totalMin = padding;
    float totalPreferred = padding;
    float totalFlexible = 0.0f;
    const bool alongOtherAxis = _vertical != (axis == 1);
    const auto& children = rectChildren();
    for (const RectTransform* child : children) {
        float min = 0.0f;
        float preferred = 0.0f;
        float flexible = 0.0f;
        GetChildSizes(*child, axis, controlSize, forceExpand, &min, &preferred, &flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + padding, totalMin);
            totalPreferred = std::max(preferred + padding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + _spacing;
            totalPreferred += preferred + _spacing;
            totalFlexible += flexible;
        }
    }
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= _spacing;
        totalPreferred -= _spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
    const float size = rectTransform()->rect().size()[axis];
    const bool controlSize = axis == 0 ? _childControlWidth : _childControlHeight;
    const bool forceExpand = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = _vertical != (axis == 1);
    const float padding = static_cast<float>(axis == 0 ? this->padding().horizontal() : this->padding().vertical());
    std::vector<RectTransform*> children = rectChildren();
    if (_reverseArrangement) {
        std::reverse(children.begin(), children.end());
    }
    if (alongOtherAxis) {
        const float inner = size - padding;
        for (RectTransform* child : children) {
            float min = 0.0f;
            float preferred = 0.0f;
            float flexible = 0.0f;
            GetChildSizes(*child, axis, controlSize, forceExpand, &min, &preferred, &flexible);
            const float required = std::clamp(inner, min, flexible > 0.0f ? std::max(size, min) : std::max(preferred, min));
            const float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                const float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float position = static_cast<float>(axis == 0 ? this->padding().left : this->padding().top);
    float flexibleMultiplier = 0.0f;
    const float surplus = size - GetTotalPreferredSize(axis);
    if (surplus > 0.0f) {
        if (GetTotalFlexibleSize(axis) == 0.0f) {
            position = GetStartOffset(axis, GetTotalPreferredSize(axis) - padding);
        } else {
            flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
        }
    }
    float minMaxLerp = 0.0f;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis)) {
        minMaxLerp = std::clamp((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)),
                                0.0f, 1.0f);
    }
    for (RectTransform* child : children) {
        float min = 0.0f;
        float preferred = 0.0f;
        float flexible = 0.0f;
        GetChildSizes(*child, axis, controlSize, forceExpand, &min, &preferred, &flexible);
        float childSize = min + (preferred - min) * minMaxLerp;
        childSize += flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, position, childSize);
        } else {
            const float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            SetChildAlongAxis(child, axis, position + offsetInCell);
        }
        position += childSize + _spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::Serialize(Archive& archive) {
    LayoutGroup::Serialize(archive);
    archive.Field("spacing", _spacing);
    archive.Field("childForceExpandWidth", _childForceExpandWidth);
    archive.Field("childForceExpandHeight", _childForceExpandHeight);
    archive.Field("childControlWidth", _childControlWidth);
    archive.Field("childControlHeight", _childControlHeight);
    archive.Field("reverseArrangement", _reverseArrangement);
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1); }

} // namespace engine::ui
