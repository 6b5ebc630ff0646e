#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(ContentSizeFitter);

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
    _horizontalFit = mode;
    SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
    _verticalFit = mode;
    SetDirty();
}

void ContentSizeFitter::SetDirty() { LayoutRebuilder::MarkLayoutForRebuild(gameObject()->GetComponent<RectTransform>()); }

void ContentSizeFitter::Fit(int axis) {
    RectTransform* rect = gameObject()->GetComponent<RectTransform>();
    const FitMode mode = axis == 0 ? _horizontalFit : _verticalFit;
    if (rect == nullptr || mode == FitMode::Unconstrained) {
        return;
    }
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis) : LayoutUtility::GetPreferredSize(*rect, axis);
    rect->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::SetLayoutHorizontal() { Fit(0); }

void ContentSizeFitter::SetLayoutVertical() { Fit(1); }

void ContentSizeFitter::Awake() {
    if (gameObject()->GetComponent<RectTransform>() == nullptr) {
        gameObject()->AddComponent<RectTransform>();
    }
}

void ContentSizeFitter::OnEnable() {
    LayoutRebuilder::Watch(gameObject()->GetComponent<RectTransform>());
    SetDirty();
}

void ContentSizeFitter::OnDisable() { LayoutRebuilder::Unwatch(gameObject()->GetComponent<RectTransform>()); }

void ContentSizeFitter::Serialize(Archive& archive) {
    int horizontal = static_cast<int>(_horizontalFit);
    int vertical = static_cast<int>(_verticalFit);
    archive.Field("horizontalFit", horizontal);
    archive.Field("verticalFit", vertical);
    if (!archive.IsReading()) {
        return;
    }
    if (horizontal < 0 || horizontal > 2 || vertical < 0 || vertical > 2) {
        Debug::LogError(archive.context() + ": fit modes are 0 (unconstrained), 1 (min) or 2 (preferred); "
                                            "an axis out of range is left unconstrained");
    }
    _horizontalFit = horizontal >= 0 && horizontal <= 2 ? static_cast<FitMode>(horizontal) : FitMode::Unconstrained;
    _verticalFit = vertical >= 0 && vertical <= 2 ? static_cast<FitMode>(vertical) : FitMode::Unconstrained;
}

} // namespace engine::ui
