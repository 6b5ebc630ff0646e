#pragma once
// The match camera's orbit-turning notices for the audio layer: movement
// started, the turn amount of each call, movement stopped. The audio manager
// listens and turns them into its board-rotate event, parameter and stop
// event, so the camera needs no audio manager to run.
#include "engine/core/Event.h"

namespace virel {

class CameraRotationAudio {
public:
    static void Started() { OnCameraMovementStarted(); }
    static void Speed(float delta) { OnCameraRotationSpeed(delta); }
    static void Stopped() { OnCameraMovementStopped(); }

    static inline engine::Event<> OnCameraMovementStarted;
    static inline engine::Event<float> OnCameraRotationSpeed;
    static inline engine::Event<> OnCameraMovementStopped;
};

} // namespace virel
