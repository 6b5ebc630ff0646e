/*
 * Creates effect objects in a hidden state, switches them on later, and works out the rotation
 * between two directions. Nothing is stored here: the caller keeps the pointer from
 * MakeHiddenEffect and hands it to Show or PlayAt. Both accept null, so an ability whose template
 * is unset can call them without a check.
 */
#include "game/AbilityComponents/AbilityEffects.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/HelperClasses/ParticleSystemDeactivator.h"

namespace virel {

engine::GameObject* AbilityEffects::MakeHiddenEffect(const std::string& effectTemplate, const glm::vec3& position,
                                                     const glm::quat& rotation, engine::Transform* parent,
                                                     bool oneShot) {
    if (effectTemplate.empty()) {
        return nullptr;
    }
    engine::GameObject* effect = engine::Templates::Instantiate(effectTemplate, position, rotation, parent);
    if (effect == nullptr) {
        VirelLog::Error("The effect template '" + effectTemplate + "' could not be made");
        return nullptr;
    }
    if (oneShot && effect->GetComponent<ParticleSystemDeactivator>() == nullptr) {
        effect->AddComponent<ParticleSystemDeactivator>();
    }
    effect->SetActive(false);
    return effect;
}

void AbilityEffects::Show(engine::GameObject* effect, bool shown) {
    if (effect != nullptr) {
        effect->SetActive(shown);
    }
}

void AbilityEffects::PlayAt(engine::GameObject* effect, const glm::vec3& position) {
    if (effect == nullptr) {
        return;
    }
    effect->SetActive(false);
    effect->transform()->SetPosition(position);
    effect->SetActive(true);
}

glm::quat AbilityEffects::FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 a = glm::normalize(from);
    const glm::vec3 b = glm::normalize(to);
    const float cosine = glm::dot(a, b);
    // Here 1 + cosine and the cross product are both nearly zero, so the general formula below
    // would normalise a quaternion of almost no length.
    if (cosine < -0.999999f) {
        // Opposite vectors: half a turn about any axis perpendicular to them.
        glm::vec3 axis = glm::cross(glm::vec3(1.0f, 0.0f, 0.0f), a);
        if (glm::dot(axis, axis) < 1e-6f) {
            axis = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), a);
        }
        return glm::angleAxis(3.14159265f, glm::normalize(axis));
    }
    const glm::vec3 axis = glm::cross(a, b);
    // This gives the half-angle quaternion without trigonometry. Turning x onto y has cosine 0 and
    // cross product (0, 0, 1), so w = 1 and z = 1 normalise to about 0.707 each, a quarter turn
    // about z.
    return glm::normalize(glm::quat(1.0f + cosine, axis.x, axis.y, axis.z));
}

} // namespace virel
