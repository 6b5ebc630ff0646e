#pragma once
// The critical-throw timing of the player's controllers: while the aim is at
// full power a timer runs round a cycle, and a release inside the window at
// the middle of the cycle is critical. A ring around the thrower shows it.
#include "game/Core/Throwing/ThrowSettings.h"

namespace virel {

class CriticalThrowTiming {
public:
    static constexpr float kFullPower = 0.99f;

    explicit CriticalThrowTiming(const ThrowSettings& settings) : _settings(settings) {}

    // One frame of aiming. `speedFactor` is the accessibility factor of the button scheme (1 otherwise).
    void Update(float power, float deltaTime, float speedFactor = 1.0f);
    void Reset();

    bool AtFullPower() const { return _atFullPower; }
    float Timer() const { return _timer; }
    // A release now would be critical (window bounds included).
    bool IsCritical() const;
    float HintRadius() const { return _hintRadius; }

private:
    const ThrowSettings& _settings;
    float _timer = 0.0f;
    float _hintRadius = 0.0f;
    bool _atFullPower = false;
};

} // namespace virel
