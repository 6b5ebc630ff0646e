/*
 * Drives a marker between two objects by a repeating wave over the time since the tether was
 * enabled. Init supplies the ends, and Update does nothing before that. OnEnable restarts the
 * clock and lifts the stop that Update sets when an end is inactive.
 */
#include "game/AbilityComponents/TetherVFX.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(TetherVFX);

void TetherVFX::Serialize(engine::Archive& archive) {
    archive.Field("_traceObject", _traceObjectPath);
    archive.Field("_traceSpeed", _traceSpeed);
    archive.Field("_heightOffset", _heightOffset);
    archive.Field("_animationCurve", _animationCurve);
    archive.Field("_moveForwardSFX", _moveForwardSFX);
    archive.Field("_moveBackSFX", _moveBackSFX);
}

void TetherVFX::Awake() {
    if (!_traceObjectPath.empty()) {
        if (engine::Transform* found = transform()->Find(_traceObjectPath)) {
            _traceObject = found->gameObject();
        }
    }
}

void TetherVFX::Init(engine::Transform* fromTransform, engine::Transform* toTransform) {
    _from = fromTransform != nullptr ? fromTransform->gameObject() : nullptr;
    // _hasEnds tells ends never given from ends that are gone, as both leave empty Refs. A null
    // passed here counts as gone, so the next Update destroys the tether.
    _to = toTransform != nullptr ? toTransform->gameObject() : nullptr;
    _hasEnds = true;
}

void TetherVFX::ShowTrace(bool shown) {
    if (engine::GameObject* trace = _traceObject.get()) {
        trace->SetActive(shown);
    }
}

void TetherVFX::OnEnable() {
    ShowTrace(true);
    _stopped = false;
    _enabledTime = engine::Time::time();
    // Matches neither direction, so the first moving Update posts a sound.
    _lastDirection = -1;
}

void TetherVFX::OnDisable() { ShowTrace(false); }

void TetherVFX::Update() {
    if (!_hasEnds) {
        return;
    }
    engine::GameObject* from = _from.get();
    engine::GameObject* to = _to.get();
    if (from == nullptr || to == nullptr) {
        engine::Object::Destroy(gameObject());
        return;
    }
    if (_stopped) {
        return;
    }
    if (!from->activeInHierarchy() || !to->activeInHierarchy()) {
        ShowTrace(false);
        _stopped = true;
        return;
    }
    engine::GameObject* trace = _traceObject.get();
    const float a = (engine::Time::time() - _enabledTime) * _traceSpeed;
    // A wave with period 2: a = 2.25 gives cycle 0.25 and p 0.25 on the way out, a = 1.5 gives p
    // 0.5 on the way back.
    const float cycle = std::fmod(std::max(a, 0.0f), 2.0f);
    const float p = 1.0f - std::abs(cycle - 1.0f);
    // Without curve keys the marker moves evenly; the clamp keeps an overshooting curve between
    // the ends.
    const float c = std::clamp(_animationCurve.keys().empty() ? p : _animationCurve.Evaluate(p), 0.0f, 1.0f);
    if (trace != nullptr) {
        const glm::vec3 start = from->transform()->position();
        const glm::vec3 end = to->transform()->position();
        trace->transform()->SetPosition(start + (end - start) * c + glm::vec3(0.0f, _heightOffset, 0.0f));
    }
    // The cycle stays below 2, so this is 0 going out and 1 coming back.
    const int direction = static_cast<int>(std::floor(cycle));
    if (direction != _lastDirection) {
        (direction == 0 ? _moveForwardSFX : _moveBackSFX).Post(trace != nullptr ? trace : gameObject());
        _lastDirection = direction;
    }
}

} // namespace virel
