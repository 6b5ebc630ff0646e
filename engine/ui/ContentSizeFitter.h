#pragma once
// Sizes its own rectangle to what its content asks for (the minimum or the
// preferred size of the layout elements on it, a layout group's totals or an
// image's or text's natural size), per axis.
#include "engine/core/Component.h"
#include "engine/ui/ILayoutElement.h"

namespace engine::ui {

class RectTransform;

class ContentSizeFitter : public Component, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode horizontalFit() const { return _horizontalFit; }
    void SetHorizontalFit(FitMode mode);
    FitMode verticalFit() const { return _verticalFit; }
    void SetVerticalFit(FitMode mode);

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    // "horizontalFit", "verticalFit" (0..2).
    void Serialize(Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Fit(int axis);
    void SetDirty();

    FitMode _horizontalFit = FitMode::Unconstrained;
    FitMode _verticalFit = FitMode::Unconstrained;
};

} // namespace engine::ui
