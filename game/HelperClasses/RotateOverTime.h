#pragma once
// Spins its object about its own up axis, from a random start angle.
#include "engine/core/Component.h"

namespace virel {

class RotateOverTime : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Start() override;
    void Update() override;

    float rotateSpeed() const { return _rotateSpeed; }
    void SetRotateSpeed(float degreesPerSecond) { _rotateSpeed = degreesPerSecond; }
    float randomStart() const { return _randomStart; }

private:
    float _rotateSpeed = 0.0f;  // degrees per second of scaled time
    float _randomStart = 0.0f;  // degrees, drawn at start
};

} // namespace virel
