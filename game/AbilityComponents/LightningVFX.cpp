#include "game/AbilityComponents/LightningVFX.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Polyline.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(LightningVFX);

namespace {

glm::vec2 InsideUnitCircle() {
    const float angle = engine::Random::Range(0.0f, 6.2831853f);
    const float radius = std::sqrt(engine::Random::value());
    return glm::vec2(std::cos(angle), std::sin(angle)) * radius;
}

} // namespace

void LightningVFX::Serialize(engine::Archive& archive) {
    archive.Field("_polyline", _polylinePath);
    archive.Field("_noiseRadius", _noiseRadius);
    archive.Field("_minFlickerInterval", _minFlickerInterval);
    archive.Field("_maxFlickerInterval", _maxFlickerInterval);
    archive.Field("_pointFlickerChance", _pointFlickerChance);
}

void LightningVFX::Awake() {
    engine::GameObject* holder = gameObject();
    if (!_polylinePath.empty()) {
        engine::Transform* found = transform()->Find(_polylinePath);
        holder = found != nullptr ? found->gameObject() : nullptr;
    }
    _polyline = holder != nullptr ? holder->GetComponent<engine::Polyline>() : nullptr;
    if (!_polyline) {
        VirelLog::Error("LightningVFX on '" + gameObject()->name() + "': no polyline to flicker");
    }
}

void LightningVFX::Start() {
    if (engine::Polyline* line = _polyline.get()) {
        line->SetEnabled(false);
    }
}

void LightningVFX::Flicker() {
    engine::Polyline* line = _polyline.get();
    const int count = line->Count();
    if (count == 0) {
        return;
    }
    line->SetPointPosition(0, glm::vec3(0.0f));
    line->SetPointPosition(count - 1, glm::vec3(0.0f, 0.0f, 1.0f));
    // Points, not segments: the inner points stop short of the end.
    const float step = 1.0f / static_cast<float>(count);
    for (int i = 1; i < count - 1; ++i) {
        if (engine::Random::value() <= _pointFlickerChance) {
            const glm::vec2 offset = InsideUnitCircle() * _noiseRadius;
            line->SetPointPosition(i, glm::vec3(offset.x, offset.y, step * static_cast<float>(i)));
        }
    }
    line->RebuildMesh();
}

engine::Routine LightningVFX::PlayLightning(float duration, bool destroyOnComplete) {
    const engine::Ref<LightningVFX> self(this);
    if (!_polyline) {
        co_return;
    }
    _polyline->SetEnabled(true);
    float elapsed = 0.0f;
    while (elapsed < duration) {
        if (!self || !_polyline) {
            co_return;
        }
        Flicker();
        const float wait = engine::Random::Range(_minFlickerInterval, _maxFlickerInterval);
        co_await engine::WaitForSeconds{wait};
        // Intervals of 0 in the data would otherwise never let the time run out.
        elapsed += std::max(wait, engine::Time::deltaTime());
    }
    if (!self) {
        co_return;
    }
    if (destroyOnComplete) {
        engine::Object::Destroy(gameObject());
    } else if (engine::Polyline* line = _polyline.get()) {
        line->SetEnabled(false);
    }
}

} // namespace virel
