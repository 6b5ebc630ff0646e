#pragma once
// A flickering lightning line along its local forward axis, from (0, 0, 0) to
// (0, 0, 1): for a given time its inner points jump at random within a disc
// around the axis, at random intervals, and the line's mesh is rebuilt after
// each jump. A hook for designer data: no game code plays it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Polyline;
}

namespace virel {

class LightningVFX : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;

    // Plays for `duration` seconds of game time, then destroys the object when asked, else hides the line.
    engine::Routine PlayLightning(float duration, bool destroyOnComplete);
    engine::Polyline* Line() const { return _polyline.get(); }

private:
    void Flicker();

    std::string _polylinePath;  // a child, or the object itself when empty
    float _noiseRadius = 0.3f;
    float _minFlickerInterval = 0.1f;
    float _maxFlickerInterval = 0.3f;
    float _pointFlickerChance = 0.5f;
    engine::Ref<engine::Polyline> _polyline;
};

} // namespace virel
