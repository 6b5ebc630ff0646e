#pragma once
// Puts the audio listener on the line from the main camera to the board's
// floor, so sounds are heard from a point between the eye and the play.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace virel {

class AudioListenerPositioner : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Start() override;
    void Update() override;

    // Clamped to 0 (on the camera) .. 1 (on the floor).
    void SetDistanceRatio(float ratio);
    float DistanceRatio() const { return _distanceRatio; }

private:
    void PlaceListener();

    float _distanceRatio = 0.5f;
    bool _constantUpdate = false;
    engine::Ref<engine::GameObject> _camera;
    engine::Ref<engine::GameObject> _floor;
    engine::Ref<engine::GameObject> _listener;
};

} // namespace virel
