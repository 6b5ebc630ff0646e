#pragma once
// A scene's lighting environment as designer data: the sun, the lighting
// asset and, when _hasEnvironmentSettings is set, a stored Settings record.
// GetCurrentSettings and ApplySettingsToCurrentScene copy a whole record from
// and to the running scene (engine::RenderSettings); only the ambient light
// changes what is drawn.
#include <string>

#include "engine/core/Component.h"
#include "engine/io/Json.h"
#include "engine/render/RenderSettings.h"

namespace virel {

class EnvironmentSettings : public engine::Component {
public:
    struct Settings {
        float HaloStrength = 0.5f;
        int DefaultReflectionResolution = 128;
        engine::DefaultReflectionMode DefaultReflectionMode = engine::DefaultReflectionMode::Skybox;
        int ReflectionBounces = 1;
        float ReflectionIntensity = 1.0f;
        std::string CustomReflectionTexture;
        std::vector<float> AmbientProbe = std::vector<float>(27, 0.0f);
        std::string Skybox;
        engine::Color SubtractiveShadowColor{0.42f, 0.48f, 0.63f, 1.0f};
        float FlareStrength = 1.0f;
        engine::Color AmbientLight{0.35f, 0.35f, 0.40f, 1.0f};
        engine::Color AmbientGroundColor{0.05f, 0.04f, 0.04f, 1.0f};
        engine::Color AmbientEquatorColor{0.11f, 0.13f, 0.13f, 1.0f};
        engine::Color AmbientSkyColor{0.21f, 0.23f, 0.26f, 1.0f};
        engine::AmbientMode AmbientMode = engine::AmbientMode::Flat;
        float FogDensity = 0.01f;
        engine::Color FogColor{0.5f, 0.5f, 0.5f, 1.0f};
        engine::FogMode FogMode = engine::FogMode::ExponentialSquared;
        float FogEndDistance = 300.0f;
        float FogStartDistance = 0.0f;
        bool Fog = false;
        float AmbientIntensity = 1.0f;
        float FlareFadeSpeed = 3.0f;
    };

    static Settings GetCurrentSettings();
    // Every field to the same setting of the running scene; an ambient probe that is not 27
    // coefficients is logged and the scene's probe is kept.
    static void ApplySettingsToCurrentScene(const Settings& settings);

    void Serialize(engine::Archive& archive) override;

    const std::string& Sun() const { return _sun; }
    const std::string& LightingSettings() const { return _lightingSettings; }
    bool HasEnvironmentSettings() const { return _hasEnvironmentSettings; }
    const Settings& StoredSettings() const { return _environmentSettings; }

private:
    std::string _sun;               // the sun's object by name
    std::string _lightingSettings;  // the lighting asset by name
    bool _hasEnvironmentSettings = false;
    Settings _environmentSettings;
};

ENGINE_JSON_FIELDS(EnvironmentSettings::Settings, HaloStrength, DefaultReflectionResolution, DefaultReflectionMode,
                   ReflectionBounces, ReflectionIntensity, CustomReflectionTexture, AmbientProbe, Skybox,
                   SubtractiveShadowColor, FlareStrength, AmbientLight, AmbientGroundColor, AmbientEquatorColor,
                   AmbientSkyColor, AmbientMode, FogDensity, FogColor, FogMode, FogEndDistance, FogStartDistance, Fog,
                   AmbientIntensity, FlareFadeSpeed)

} // namespace virel
