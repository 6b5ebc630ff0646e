#pragma once
// Sets its canvas's scale factor from a reference screen extent and the
// interface-scale setting, and keeps the main content within an allowed range
// of aspect ratios by letterboxing it with padding rectangles. It recomputes
// just before every canvas drawing, so rotations, resizes and setting changes
// show in the next frame.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Canvas;
class RectTransform;
}

namespace virel {

class VirelCanvasScaler : public engine::Component {
public:
    static constexpr float SCALE_LARGE = 1.0f;
    static constexpr float SCALE_MEDIUM = 0.7f;
    static constexpr float SCALE_SMALL = 0.7f;

    // The interface-scale factor: 0.7 for Small, 1 for every other setting.
    static float GetUIScale();
    virtual void UpdateCanvasSettings();

    // "_matchHeight", "_referenceSize", "_ignoreScaleSetting", "_minAspectRatio", "_maxAspectRatio", and the paths
    // "_mainContent", "_paddingLeft", "_paddingRight", "_paddingAbove", "_paddingBelow".
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetMatchHeight(bool value) { _matchHeight = value; }
    // Values of 0 or less are refused with an error.
    void SetReferenceSize(float value);
    void SetIgnoreScaleSetting(bool value) { _ignoreScaleSetting = value; }
    void SetAspectRange(float minimum, float maximum);
    void SetRects(engine::ui::RectTransform* mainContent, engine::ui::RectTransform* left, engine::ui::RectTransform* right,
                  engine::ui::RectTransform* above, engine::ui::RectTransform* below);

private:
    void Unsubscribe();

    bool _matchHeight = false;
    float _referenceSize = 2000.0f;
    bool _ignoreScaleSetting = false;
    float _minAspectRatio = 1.3f;
    float _maxAspectRatio = 2.0f;
    engine::Ref<engine::ui::RectTransform> _mainContent;
    engine::Ref<engine::ui::RectTransform> _paddingLeft;
    engine::Ref<engine::ui::RectTransform> _paddingRight;
    engine::Ref<engine::ui::RectTransform> _paddingAbove;
    engine::Ref<engine::ui::RectTransform> _paddingBelow;
    engine::Ref<engine::ui::Canvas> _canvas;
    std::string _paths[5];
    engine::ListenerId _renderListener = 0;
    engine::ListenerId _scaleListener = 0;
};

} // namespace virel
