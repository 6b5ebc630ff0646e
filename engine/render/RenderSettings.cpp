#include "engine/render/RenderSettings.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/render/Light.h"

namespace engine {

namespace {

// Belongs to the running engine, like the ambient colour and the scene they describe.
class EnvironmentSetting final : public EngineSystem {
public:
    RenderSettings::Environment environment;
};

} // namespace

RenderSettings::Environment RenderSettings::Current() {
    Environment environment;
    if (Engine::HasCurrent()) {
        if (const auto* setting = Engine::Current().FindSystem<EnvironmentSetting>()) {
            environment = setting->environment;
        }
    }
    environment.ambientLight = Light::ambientColor();
    return environment;
}

void RenderSettings::Apply(const Environment& environment) {
    if (!Engine::HasCurrent()) {
        Debug::LogError("RenderSettings: the lighting environment was set without a running engine");
        return;
    }
    Engine& engine = Engine::Current();
    EnvironmentSetting* setting = engine.FindSystem<EnvironmentSetting>();
    if (setting == nullptr) {
        setting = engine.CreateSystem<EnvironmentSetting>();
    }
    setting->environment = environment;
    Light::SetAmbientColor(environment.ambientLight);
}

} // namespace engine
