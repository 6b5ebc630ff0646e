#pragma once
// The lighting environment of the running engine's scene. The renderer lights
// with its ambient light (Light's ambient colour); the rest of the environment
// (fog, reflections, halos, flares, the skybox and the ambient gradient) is
// kept per engine for the code that reads and restores a scene's look, and is
// not drawn.
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace engine {

// The numbers are those designer data uses.
enum class AmbientMode : int { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };
enum class FogMode : int { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
enum class DefaultReflectionMode : int { Skybox = 0, Custom = 1 };

// Second-order spherical harmonics: nine coefficients for each of red, green and blue.
struct SphericalHarmonicsL2 {
    std::vector<float> coefficients = std::vector<float>(27, 0.0f);
    bool operator==(const SphericalHarmonicsL2&) const = default;
};

class RenderSettings {
public:
    struct Environment {
        float haloStrength = 0.5f;
        int defaultReflectionResolution = 128;
        DefaultReflectionMode defaultReflectionMode = DefaultReflectionMode::Skybox;
        int reflectionBounces = 1;
        float reflectionIntensity = 1.0f;
        std::string customReflectionTexture;  // a texture by name; empty for none
        SphericalHarmonicsL2 ambientProbe;
        std::string skybox;  // a material by name; empty for none
        Color subtractiveShadowColor{0.42f, 0.48f, 0.63f, 1.0f};
        float flareStrength = 1.0f;
        Color ambientLight{0.35f, 0.35f, 0.40f, 1.0f};
        Color ambientGroundColor{0.05f, 0.04f, 0.04f, 1.0f};
        Color ambientEquatorColor{0.11f, 0.13f, 0.13f, 1.0f};
        Color ambientSkyColor{0.21f, 0.23f, 0.26f, 1.0f};
        AmbientMode ambientMode = AmbientMode::Flat;
        float fogDensity = 0.01f;
        Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
        FogMode fogMode = FogMode::ExponentialSquared;
        float fogEndDistance = 300.0f;
        float fogStartDistance = 0.0f;
        bool fog = false;
        float ambientIntensity = 1.0f;
        float flareFadeSpeed = 3.0f;
    };

    // The running engine's environment; the defaults without one. Its ambient light is Light's ambient colour.
    static Environment Current();
    // Logged and skipped without a running engine.
    static void Apply(const Environment& environment);
};

} // namespace engine
