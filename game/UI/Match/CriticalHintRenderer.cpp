#include "game/UI/Match/CriticalHintRenderer.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(CriticalHintRenderer);

namespace {

template <typename T>
T* FindComponent(engine::Transform* from, const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    engine::Transform* found = from->Find(path);
    return found != nullptr ? found->gameObject()->GetComponent<T>() : nullptr;
}

} // namespace

void CriticalHintRenderer::Serialize(engine::Archive& archive) {
    archive.Field("_criticalHint", _criticalHintPath);
    archive.Field("_criticalThrowEffect", _criticalThrowEffectPath);
    archive.Field("_innerCriticalHint", _innerPath);
    archive.Field("_outerCriticalHint", _outerPath);
    archive.Field("_maxPowerGlow", _glowPath);
    archive.Field("_maxRadius", _maxRadius);
}

void CriticalHintRenderer::Awake() {
    for (engine::Transform* t = transform(); t != nullptr && !_pawnHandler; t = t->parent()) {
        _pawnHandler = t->gameObject()->GetComponent<PawnHandler>();
    }
    if (engine::Transform* hint = transform()->Find(_criticalHintPath)) {
        _criticalHint = hint->gameObject();
    }
    if (engine::Transform* glow = _glowPath.empty() ? nullptr : transform()->Find(_glowPath)) {
        _maxPowerGlow = glow->gameObject();
    }
    _criticalThrowEffect = FindComponent<engine::ParticleSystem>(transform(), _criticalThrowEffectPath);
    _innerCriticalHint = FindComponent<engine::SpriteRenderer>(transform(), _innerPath);
    _outerCriticalHint = FindComponent<engine::SpriteRenderer>(transform(), _outerPath);
    if (engine::SpriteRenderer* outer = _outerCriticalHint.get()) {
        _outerDiscMaxColour = outer->color();
        outerDiscNonMaxColour = _outerDiscMaxColour.WithAlpha(_outerDiscMaxColour.a * 0.5f);
    }
    if (PawnHandler* pawn = _pawnHandler.get()) {
        _subscriptions += pawn->OnChangeCriticalHintActive.Subscribe([this](bool visible) {
            if (_criticalHint) {
                _criticalHint->SetActive(visible);
            }
        });
        _subscriptions += pawn->OnChangeCriticalHintRadius.Subscribe(
            [this](float radius, bool isMaxPower) { UpdateHint(radius, isMaxPower); });
        _subscriptions += pawn->OnCriticalThrow.Subscribe([this] { OnCriticalThrow(); });
    }
    if (_criticalHint) {
        _criticalHint->SetActive(false);
    }
}

void CriticalHintRenderer::OnDestroy() { _subscriptions.Clear(); }

void CriticalHintRenderer::SetRadius(engine::SpriteRenderer* disc, float radius) {
    if (disc != nullptr) {
        // The sprite is a unit quad: its scale is the disc's diameter.
        const glm::vec3 scale = disc->transform()->localScale();
        disc->transform()->SetLocalScale(glm::vec3(2.0f * radius, 2.0f * radius, scale.z));
    }
}

void CriticalHintRenderer::UpdateHint(float radius, bool isMaxPower) {
    if (engine::GameObject* glow = _maxPowerGlow.get()) {
        glow->SetActive(isMaxPower);
    }
    engine::SpriteRenderer* inner = _innerCriticalHint.get();
    if (inner != nullptr) {
        inner->gameObject()->SetActive(isMaxPower);
    }
    engine::SpriteRenderer* outer = _outerCriticalHint.get();
    if (isMaxPower) {
        if (outer != nullptr) {
            outer->SetColor(_outerDiscMaxColour);
        }
        SetRadius(outer, _maxRadius);
        SetRadius(inner, radius);
    } else {
        if (outer != nullptr) {
            outer->SetColor(outerDiscNonMaxColour);
        }
        SetRadius(outer, radius);
    }
}

void CriticalHintRenderer::OnCriticalThrow() {
    if (engine::ParticleSystem* effect = _criticalThrowEffect.get()) {
        effect->Play();
    }
    if (_criticalHint) {
        _criticalHint->SetActive(false);
    }
}

} // namespace virel
