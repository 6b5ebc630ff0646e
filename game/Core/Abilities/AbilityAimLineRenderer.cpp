/*
 * Draws the aim line as one line renderer plus up to two decals, of which at most one is visible
 * at a time. Serialize reads the line's path and the decal template names, and Register uses them
 * to find the line and create the decals. Show and Hide then only move and toggle those objects,
 * testing each for null, so a missing line or decal leaves the others working.
 */
#include "game/Core/Abilities/AbilityAimLineRenderer.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "engine/render/LineRenderer.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AbilityAimLineRenderer);

namespace {

engine::GameObject* MakeDecal(const std::string& templateName, engine::Transform* parent) {
    if (templateName.empty()) {
        return nullptr;
    }
    return engine::Templates::Instantiate(templateName, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), parent);
}

} // namespace

void AbilityAimLineRenderer::Serialize(engine::Archive& archive) {
    archive.Field("_lineRenderer", _lineRendererPath);
    archive.Field("_positiveDecalTemplate", _positiveDecalTemplate);
    archive.Field("_negativeDecalTemplate", _negativeDecalTemplate);
}

void AbilityAimLineRenderer::Register() {
    Service<AbilityAimLineRenderer>::Register();
    // An empty path means the line renderer sits on this object itself.
    engine::Transform* holder = _lineRendererPath.empty() ? transform() : transform()->Find(_lineRendererPath);
    if (holder != nullptr) {
        _lineRenderer = holder->gameObject()->GetComponent<engine::LineRenderer>();
    }
    if (!_lineRenderer) {
        VirelLog::Error("AbilityAimLineRenderer on " + gameObject()->name() + " has no line renderer");
    }
    _positiveDecalInstance = MakeDecal(_positiveDecalTemplate, transform());
    _negativeDecalInstance = MakeDecal(_negativeDecalTemplate, transform());
    // New decals are hidden here, so nothing appears before the first Show.
    Hide();
}

void AbilityAimLineRenderer::Show(const glm::vec3& start, const glm::vec3& end, DecalType decalType) {
    _linePoints = {start, end};
    if (engine::LineRenderer* line = _lineRenderer.get()) {
        line->SetPositions({_linePoints[0], _linePoints[1]});
        line->SetEnabled(true);
    }
    glm::quat facing(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 back = start - end;
    // The squared length is compared, so points closer than about 1e-6 keep the identity rotation;
    // normalising a zero vector would give NaN.
    if (glm::dot(back, back) > 1e-12f) {
        // Turns the decal's +x axis towards the start: from (0,0,0) to (2,0,0), back is (-2,0,0),
        // which gives a half turn.
        facing = glm::quat(glm::vec3(1.0f, 0.0f, 0.0f), glm::normalize(back));
    }
    for (engine::GameObject* decal : {_positiveDecalInstance.get(), _negativeDecalInstance.get()}) {
        if (decal != nullptr) {
            decal->transform()->SetPositionAndRotation(end, facing);
        }
    }
    if (engine::GameObject* positive = _positiveDecalInstance.get()) {
        positive->SetActive(decalType == DecalType::Positive);
    }
    if (engine::GameObject* negative = _negativeDecalInstance.get()) {
        negative->SetActive(decalType == DecalType::Negative);
    }
}

void AbilityAimLineRenderer::Hide() {
    if (engine::LineRenderer* line = _lineRenderer.get()) {
        line->SetEnabled(false);
    }
    for (engine::GameObject* decal : {_positiveDecalInstance.get(), _negativeDecalInstance.get()}) {
        if (decal != nullptr) {
            decal->SetActive(false);
        }
    }
}

} // namespace virel
