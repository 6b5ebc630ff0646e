#include "engine/render/Light.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Light);

namespace {

constexpr Color kDefaultAmbient{0.35f, 0.35f, 0.40f, 1.0f};

// Ambient light belongs to the running engine, like the scene it lights.
class AmbientSetting final : public EngineSystem {
public:
    Color color = kDefaultAmbient;
};

AmbientSetting* Setting(bool create) {
    if (!Engine::HasCurrent()) {
        return nullptr;
    }
    Engine& engine = Engine::Current();
    if (AmbientSetting* setting = engine.FindSystem<AmbientSetting>()) {
        return setting;
    }
    return create ? engine.CreateSystem<AmbientSetting>() : nullptr;
}

} // namespace

Color Light::radiance() const {
    return Color(_color.r * _intensity, _color.g * _intensity, _color.b * _intensity, 1.0f);
}

Color Light::ambientColor() {
    const AmbientSetting* setting = Setting(false);
    return setting != nullptr ? setting->color : kDefaultAmbient;
}

void Light::SetAmbientColor(const Color& color) {
    if (AmbientSetting* setting = Setting(true)) {
        setting->color = color;
    } else {
        Debug::LogError("Light: the ambient colour was set without a running engine");
    }
}

std::vector<Light*> Light::ActiveDirectional() {
    std::vector<Light*> lights;
    if (!Engine::HasCurrent()) {
        return lights;
    }
    for (Light* light : Engine::Current().FindObjectsOfType<Light>()) {
        if (light->enabled() && light->type() == LightType::Directional) {
            lights.push_back(light);
            if (static_cast<int>(lights.size()) == kMaxDirectional) {
                break;
            }
        }
    }
    return lights;
}

void Light::Serialize(Archive& archive) {
    int type = static_cast<int>(_type);
    archive.Field("type", type);
    if (type >= 0 && type <= 2) {
        _type = static_cast<LightType>(type);
    } else {
        Debug::LogError(archive.context() + ": field 'type' must be 0 (spot), 1 (directional) or 2 (point)");
    }
    archive.Field("color", _color);
    archive.Field("intensity", _intensity);
    archive.Field("range", _range);
}

} // namespace engine
