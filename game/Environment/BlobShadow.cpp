#include "game/Environment/BlobShadow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFields.h"
#include "game/Environment/BlobShadowSettings.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(BlobShadow);

namespace {

// Inverse interpolation, clamped; 0 for an empty range.
float InverseLerp(const glm::vec2& range, float value) {
    const float span = range.y - range.x;
    if (std::abs(span) < 1e-6f) {
        return 0.0f;
    }
    return std::clamp((value - range.x) / span, 0.0f, 1.0f);
}

float Lerp(const glm::vec2& range, float t) { return range.x + (range.y - range.x) * t; }

} // namespace

void BlobShadow::Serialize(engine::Archive& archive) {
    archive.Field("_shadowcaster", _shadowcasterPath);
    archive.Field("_meshRenderer", _meshRendererPath);
    archive.Field("_forceCastDownward", _forceCastDownward);
    archive.Field("_rotateWithLight", _rotateWithLight);
    archive.Field("_alphaFromDistance", _alphaFromDistance);
    archive.Field("_zScaleFromAngle", _zScaleFromAngle);
    engine::VectorField(archive, "_distanceRange", _distanceRange);
    engine::VectorField(archive, "_alphaRange", _alphaRange);
    engine::VectorField(archive, "_angleRange", _angleRange);
    engine::VectorField(archive, "_zScaleRange", _zScaleRange);
}

void BlobShadow::Awake() {
    if (engine::Transform* parent = transform()->parent()) {
        engine::Transform* caster = _shadowcasterPath.empty() ? parent : parent->Find(_shadowcasterPath);
        _shadowcaster = caster != nullptr ? caster->gameObject() : nullptr;
    }
    engine::Transform* holder = _meshRendererPath.empty() ? transform() : transform()->Find(_meshRendererPath);
    _meshRenderer = holder != nullptr ? holder->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
}

void BlobShadow::SetShadowCaster(engine::GameObject* caster) { _shadowcaster = caster; }

void BlobShadow::OnEnable() {
    engine::MeshRenderer* renderer = _meshRenderer.get();
    if (renderer != nullptr && !_block) {
        _block = renderer->material();
        _baseAlpha = _block ? _block->color().a : 1.0f;
    }
}

void BlobShadow::LateUpdate() {
    const engine::GameObject* caster = _shadowcaster.get();
    if (caster == nullptr) {
        return;
    }
    const glm::vec3 light = _forceCastDownward ? glm::vec3(0.0f, -1.0f, 0.0f) : BlobShadowSettings::LightDirection();
    const float length = glm::length(light);
    const glm::vec3 direction = length > 1e-5f ? light / length : glm::vec3(0.0f);

    // The ground is the plane y = -groundHeight (upward normal, distance groundHeight).
    const glm::vec3 from = caster->transform()->position();
    const float ground = BlobShadowSettings::GroundHeight();
    const float distance = std::abs(direction.y) > 1e-6f ? (-from.y - ground) / direction.y : 0.0f;
    _lastDistance = distance;
    transform()->SetPosition(from + direction * distance);

    if (_rotateWithLight) {
        glm::vec3 flat(light.x, 0.0f, light.z);
        flat = glm::length(flat) > 1e-6f ? glm::normalize(flat) : glm::vec3(0.0f, 0.0f, 1.0f);
        transform()->SetRotation(engine::LookRotation(flat));
    }
    if (_zScaleFromAngle) {
        const float angle = length > 1e-5f
                                ? glm::degrees(std::acos(std::clamp(glm::dot(direction, glm::vec3(0.0f, -1.0f, 0.0f)), -1.0f, 1.0f)))
                                : 0.0f;
        glm::vec3 scale = transform()->localScale();
        scale.z = Lerp(_zScaleRange, InverseLerp(_angleRange, angle));
        transform()->SetLocalScale(scale);
    }
    if (_block && _meshRenderer) {
        const engine::Color color = BlobShadowSettings::ShadowColor();
        float alpha = 1.0f;
        if (_alphaFromDistance) {
            alpha = Lerp(_alphaRange, InverseLerp(_distanceRange, std::abs(distance)));
        }
        _lastAlpha = alpha;
        _block->SetColor("_BlobShadowColor", color);
        _block->SetFloat("_BlobShadowAlpha", alpha);
        _block->SetColor(engine::Color(color.r, color.g, color.b, color.a * alpha * _baseAlpha));
    }
}

} // namespace virel
