#include "game/HelperClasses/RotateOverTimeUI.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(RotateOverTimeUI);

void RotateOverTimeUI::Serialize(engine::Archive& archive) { archive.Field("_rotateSpeed", _rotateSpeed); }

// The element's rectangle turns with its transform.
void RotateOverTimeUI::Update() {
    transform()->Rotate(glm::vec3(0.0f, 0.0f, _rotateSpeed * engine::Time::deltaTime()));
}

} // namespace virel
