#pragma once
// Spins a user-interface element about its own z axis.
#include "engine/core/Component.h"

namespace virel {

class RotateOverTimeUI : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Update() override;

    float rotateSpeed() const { return _rotateSpeed; }
    void SetRotateSpeed(float degreesPerSecond) { _rotateSpeed = degreesPerSecond; }

private:
    float _rotateSpeed = 20.0f;  // degrees per second of scaled time
};

} // namespace virel
