#include "game/Environment/WindManager.h"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/render/Shader.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(WindManager);

void WindManager::Serialize(engine::Archive& archive) {
    archive.Field("windAngle", windAngle);
    archive.Field("windStrength", windStrength);
}

void WindManager::Update() {
    _currentTime += engine::Time::deltaTime();
    if (_currentTime > MaxTime) {
        _currentTime -= MaxTime;
    }
    const float radians = glm::radians(windAngle);
    engine::Shader::SetGlobalFloat("_VirelTime", _currentTime);
    engine::Shader::SetGlobalFloat("_MaxVirelTime", MaxTime);
    engine::Shader::SetGlobalFloat("_WindStrength", windStrength);
    engine::Shader::SetGlobalVector("_WindDirection", glm::vec4(std::cos(radians), 0.0f, std::sin(radians), 0.0f));
}

} // namespace virel
