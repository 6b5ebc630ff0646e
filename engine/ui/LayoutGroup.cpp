#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* LayoutGroup::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

void LayoutGroup::SetPadding(const RectOffset& padding) {
    _padding = padding;
    SetDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor alignment) {
    _childAlignment = alignment;
    SetDirty();
}

void LayoutGroup::SetDirty() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }

void LayoutGroup::CalculateLayoutInputHorizontal() {
    _rectChildren.clear();
    for (Transform* child : transform()->children()) {
        if (!child->gameObject()->activeInHierarchy()) {
            continue;
        }
        RectTransform* rect = child->gameObject()->GetComponent<RectTransform>();
        if (rect != nullptr && !LayoutUtility::IgnoresLayout(*rect)) {
            _rectChildren.push_back(rect);
        }
    }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    _totalMin[axis] = min;
    _totalPreferred[axis] = preferred;
    _totalFlexible[axis] = flexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int anchor = static_cast<int>(_childAlignment);
    return axis == 0 ? static_cast<float>(anchor % 3) * 0.5f : static_cast<float>(anchor / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? _padding.horizontal() : _padding.vertical());
    const float available = rectTransform()->rect().size()[axis];
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? _padding.left : _padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float position) {
    SetChildAlongAxis(child, axis, position, child->sizeDelta()[axis]);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float position, float size) {
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, position, size);
}

void LayoutGroup::Awake() {
    if (gameObject()->GetComponent<RectTransform>() == nullptr) {
        gameObject()->AddComponent<RectTransform>();
    }
}

void LayoutGroup::OnEnable() {
    LayoutRebuilder::Watch(rectTransform());
    SetDirty();
}

void LayoutGroup::OnDisable() {
    LayoutRebuilder::Unwatch(rectTransform());
    // The parent may lay this element out differently now.
    if (RectTransform* rect = rectTransform()) {
        if (RectTransform* parent = rect->parentRect()) {
            LayoutRebuilder::MarkLayoutForRebuild(parent);
        }
    }
}

void LayoutGroup::Serialize(Archive& archive) {
    if (archive.IsWriting()) {
        (*archive.output())["padding"] = {{"left", _padding.left}, {"right", _padding.right}, {"top", _padding.top},
                                          {"bottom", _padding.bottom}};
        (*archive.output())["childAlignment"] = static_cast<int>(_childAlignment);
        return;
    }
    const Json* in = archive.input();
    if (in == nullptr || !in->is_object()) {
        return;
    }
    if (auto it = in->find("padding"); it != in->end()) {
        Archive padding = Archive::Reader(*it, archive.context() + ".padding");
        padding.Field("left", _padding.left);
        padding.Field("right", _padding.right);
        padding.Field("top", _padding.top);
        padding.Field("bottom", _padding.bottom);
    }
    int alignment = static_cast<int>(_childAlignment);
    archive.Field("childAlignment", alignment);
    if (alignment < 0 || alignment > 8) {
        Debug::LogError(archive.context() + ": childAlignment " + std::to_string(alignment) + " is not 0..8; UpperLeft is used");
        alignment = 0;
    }
    _childAlignment = static_cast<TextAnchor>(alignment);
}

} // namespace engine::ui
