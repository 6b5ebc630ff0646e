#pragma once
// How the rig goes from one live virtual camera to the next.
#include "engine/core/Archive.h"

namespace engine {

enum class CameraBlendStyle : int { Cut = 0, EaseInOut = 1, Linear = 2 };

struct CameraBlend {
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float time = 2.0f;

    bool IsCut() const { return style == CameraBlendStyle::Cut || time <= 0.0f; }
    // Weight of the incoming camera after `elapsed` seconds: 0 to 1, reaching 1 at `time`.
    float Weight(float elapsed) const;
    // Designer form: {"style": 0..2, "time": seconds}.
    void Read(Archive& archive, const char* name);
};

} // namespace engine
