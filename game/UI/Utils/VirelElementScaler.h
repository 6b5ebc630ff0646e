#pragma once
// Scales one element with the interface-scale setting, or against it
// (`_invert`), so an inverted element keeps its size on screen while its
// canvas shrinks.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace virel {

class VirelElementScaler : public engine::Component {
public:
    void UpdateScale();
    void SetBaseScale(float value) { _baseScale = value; }
    void SetInvert(bool value) { _invert = value; }

    // "_baseScale", "_invert".
    void Serialize(engine::Archive& archive) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float _baseScale = 1.0f;
    bool _invert = false;
    engine::ListenerId _listener = 0;
};

} // namespace virel
