#pragma once
// Sizes set by hand for the layout around an element (-1: no opinion), with a
// priority above the graphics' own (1), or out of its parent's layout altogether.
#include "engine/core/Component.h"
#include "engine/ui/ILayoutElement.h"

namespace engine::ui {

class LayoutElement : public Component, public ILayoutElement {
public:
    bool ignoreLayout() const { return _ignoreLayout; }
    void SetIgnoreLayout(bool value);
    float minWidth() const override { return _minWidth; }
    float minHeight() const override { return _minHeight; }
    float preferredWidth() const override { return _preferredWidth; }
    float preferredHeight() const override { return _preferredHeight; }
    float flexibleWidth() const override { return _flexibleWidth; }
    float flexibleHeight() const override { return _flexibleHeight; }
    int layoutPriority() const override { return _layoutPriority; }
    void SetMinWidth(float value);
    void SetMinHeight(float value);
    void SetPreferredWidth(float value);
    void SetPreferredHeight(float value);
    void SetFlexibleWidth(float value);
    void SetFlexibleHeight(float value);

    // "ignoreLayout", "minWidth", "minHeight", "preferredWidth", "preferredHeight", "flexibleWidth",
    // "flexibleHeight", "layoutPriority".
    void Serialize(Archive& archive) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetDirty();

    bool _ignoreLayout = false;
    float _minWidth = -1.0f;
    float _minHeight = -1.0f;
    float _preferredWidth = -1.0f;
    float _preferredHeight = -1.0f;
    float _flexibleWidth = -1.0f;
    float _flexibleHeight = -1.0f;
    int _layoutPriority = 1;
};

} // namespace engine::ui
