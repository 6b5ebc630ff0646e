#include "game/HelperClasses/RotateOverTime.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(RotateOverTime);

void RotateOverTime::Serialize(engine::Archive& archive) { archive.Field("_rotateSpeed", _rotateSpeed); }

void RotateOverTime::Start() {
    // Decorative: drawn from the process-wide generator, not from any kept state.
    _randomStart = engine::Random::Range(0.0f, 360.0f);
    transform()->Rotate(glm::vec3(0.0f, _randomStart, 0.0f));
}

void RotateOverTime::Update() { transform()->Rotate(glm::vec3(0.0f, _rotateSpeed * engine::Time::deltaTime(), 0.0f)); }

} // namespace virel
