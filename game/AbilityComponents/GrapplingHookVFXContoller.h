#pragma once
// The grappling hook's rope: showing its object starts the reel (out to
// `distance` tiles along the local forward axis and back), hiding it puts the
// rig back. The hook ability turns it toward the landing tile, sets the
// distance, shows it and drags its pawn along on ContractionUpdated.
#include "game/AbilityComponents/RopeReelVFX.h"

namespace virel {

class GrapplingHookVFXContoller : public RopeReelVFX {
public:
    void Serialize(engine::Archive& archive) override;
    void OnEnable() override;

    // Tiles; set before the object is shown.
    float distance = 3.0f;
};

} // namespace virel
