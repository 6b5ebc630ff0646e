#pragma once
// A tether between two objects: a marker runs back and forth between the ends
// along a curve, lifted by a height offset, with a sound at each turn. The
// marker hides while an end is switched off (until the tether is enabled
// again), and the tether destroys itself once an end is gone.
#include <string>

#include "engine/anim/AnimationCurve.h"
#include "engine/audio/AudioEvent.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace virel {

class TetherVFX : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Init(engine::Transform* fromTransform, engine::Transform* toTransform);

    engine::GameObject* TraceObject() const { return _traceObject.get(); }
    engine::GameObject* From() const { return _from.get(); }
    engine::GameObject* To() const { return _to.get(); }

private:
    void ShowTrace(bool shown);

    // Designer fields: the marker is a child found by path under the tether.
    std::string _traceObjectPath;
    float _traceSpeed = 1.0f;
    float _heightOffset = 0.0f;
    engine::AnimationCurve _animationCurve;
    engine::AudioEvent _moveForwardSFX;
    engine::AudioEvent _moveBackSFX;

    engine::Ref<engine::GameObject> _traceObject;
    engine::Ref<engine::GameObject> _from;
    engine::Ref<engine::GameObject> _to;
    bool _hasEnds = false;
    bool _stopped = false;
    float _enabledTime = 0.0f;
    int _lastDirection = -1;
};

} // namespace virel
