#pragma once
// A looping time base and a wind vector for swaying plants, as global shader
// values: "_VirelTime" (scaled seconds, wrapping at MaxTime), "_MaxVirelTime",
// "_WindDirection" (cos, 0, sin of windAngle) and "_WindStrength". Sway stops
// while the game is paused.
#include "engine/core/Component.h"

namespace virel {

class WindManager : public engine::Component {
public:
    static constexpr float MaxTime = 1000.0f;

    void Serialize(engine::Archive& archive) override;
    void Update() override;

    float CurrentTime() const { return _currentTime; }
    void SetCurrentTime(float seconds) { _currentTime = seconds; }

    float windAngle = 0.0f;  // degrees
    float windStrength = 1.0f;

private:
    float _currentTime = 0.0f;
};

} // namespace virel
