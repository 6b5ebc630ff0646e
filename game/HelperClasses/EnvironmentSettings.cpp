#include "game/HelperClasses/EnvironmentSettings.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(EnvironmentSettings);

void EnvironmentSettings::Serialize(engine::Archive& archive) {
    archive.Field("_sun", _sun);
    archive.Field("_lightingSettings", _lightingSettings);
    archive.Field("_hasEnvironmentSettings", _hasEnvironmentSettings);
    archive.Field("_environmentSettings", _environmentSettings);
}

EnvironmentSettings::Settings EnvironmentSettings::GetCurrentSettings() {
    const engine::RenderSettings::Environment scene = engine::RenderSettings::Current();
    Settings settings;
    settings.HaloStrength = scene.haloStrength;
    settings.DefaultReflectionResolution = scene.defaultReflectionResolution;
    settings.DefaultReflectionMode = scene.defaultReflectionMode;
    settings.ReflectionBounces = scene.reflectionBounces;
    settings.ReflectionIntensity = scene.reflectionIntensity;
    settings.CustomReflectionTexture = scene.customReflectionTexture;
    settings.AmbientProbe = scene.ambientProbe.coefficients;
    settings.Skybox = scene.skybox;
    settings.SubtractiveShadowColor = scene.subtractiveShadowColor;
    settings.FlareStrength = scene.flareStrength;
    settings.AmbientLight = scene.ambientLight;
    settings.AmbientGroundColor = scene.ambientGroundColor;
    settings.AmbientEquatorColor = scene.ambientEquatorColor;
    settings.AmbientSkyColor = scene.ambientSkyColor;
    settings.AmbientMode = scene.ambientMode;
    settings.FogDensity = scene.fogDensity;
    settings.FogColor = scene.fogColor;
    settings.FogMode = scene.fogMode;
    settings.FogEndDistance = scene.fogEndDistance;
    settings.FogStartDistance = scene.fogStartDistance;
    settings.Fog = scene.fog;
    settings.AmbientIntensity = scene.ambientIntensity;
    settings.FlareFadeSpeed = scene.flareFadeSpeed;
    return settings;
}

void EnvironmentSettings::ApplySettingsToCurrentScene(const Settings& settings) {
    engine::RenderSettings::Environment scene = engine::RenderSettings::Current();
    scene.haloStrength = settings.HaloStrength;
    scene.defaultReflectionResolution = settings.DefaultReflectionResolution;
    scene.defaultReflectionMode = settings.DefaultReflectionMode;
    scene.reflectionBounces = settings.ReflectionBounces;
    scene.reflectionIntensity = settings.ReflectionIntensity;
    scene.customReflectionTexture = settings.CustomReflectionTexture;
    if (settings.AmbientProbe.size() == scene.ambientProbe.coefficients.size()) {
        scene.ambientProbe.coefficients = settings.AmbientProbe;
    } else {
        engine::Debug::LogError("EnvironmentSettings: an ambient probe has 27 coefficients, not " +
                                std::to_string(settings.AmbientProbe.size()) + "; the scene keeps its probe");
    }
    scene.skybox = settings.Skybox;
    scene.subtractiveShadowColor = settings.SubtractiveShadowColor;
    scene.flareStrength = settings.FlareStrength;
    scene.ambientLight = settings.AmbientLight;
    scene.ambientGroundColor = settings.AmbientGroundColor;
    scene.ambientEquatorColor = settings.AmbientEquatorColor;
    scene.ambientSkyColor = settings.AmbientSkyColor;
    scene.ambientMode = settings.AmbientMode;
    scene.fogDensity = settings.FogDensity;
    scene.fogColor = settings.FogColor;
    scene.fogMode = settings.FogMode;
    scene.fogEndDistance = settings.FogEndDistance;
    scene.fogStartDistance = settings.FogStartDistance;
    scene.fog = settings.Fog;
    scene.ambientIntensity = settings.AmbientIntensity;
    scene.flareFadeSpeed = settings.FlareFadeSpeed;
    engine::RenderSettings::Apply(scene);
}

} // namespace virel
