#include "game/Core/Throwing/CriticalThrowTiming.h"

#include <algorithm>
#include <cmath>

namespace virel {

void CriticalThrowTiming::Update(float power, float deltaTime, float speedFactor) {
    if (power < kFullPower) {
        _atFullPower = false;
        _hintRadius = _settings.criticalHintRadius * power;
        return;
    }
    _atFullPower = true;
    const float cycle = _settings.criticalThrowCycleTime;
    _timer += deltaTime * speedFactor;
    if (cycle > 0.0f) {
        // fmod keeps a long frame from leaving the timer beyond the cycle.
        if (_timer >= cycle) {
            _timer = std::fmod(_timer, cycle);
        }
        const float half = cycle * 0.5f;
        const float rising = _timer <= half ? _timer / half : (cycle - _timer) / half;
        _hintRadius = _settings.criticalHintRadius * std::clamp(rising, 0.0f, 1.0f);
    }
}

void CriticalThrowTiming::Reset() {
    _timer = 0.0f;
    _hintRadius = 0.0f;
    _atFullPower = false;
}

bool CriticalThrowTiming::IsCritical() const {
    if (!_atFullPower) {
        return false;
    }
    // Bounds computed as designers state them, so 0.9 and 1.1 of the defaults both count.
    const float half = _settings.criticalThrowCycleTime * 0.5f;
    const float halfWindow = _settings.criticalThrowWindow * 0.5f;
    return _timer >= half - halfWindow && _timer <= half + halfWindow;
}

} // namespace virel
