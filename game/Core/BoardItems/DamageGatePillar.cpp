#include "game/Core/BoardItems/DamageGatePillar.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/Core/Abilities/IDamageGate.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(DamageGatePillar);

namespace {

const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);
constexpr float kPulseLifetimeSeconds = 2.0f;

} // namespace

namespace {
int g_liveCount = 0;
} // namespace

DamageGatePillar::DamageGatePillar() { ++g_liveCount; }
DamageGatePillar::~DamageGatePillar() { --g_liveCount; }
int DamageGatePillar::LiveCount() { return g_liveCount; }

void DamageGatePillar::Serialize(engine::Archive& archive) {
    archive.Field("_damageGateBuff", _damageGateBuff);
    archive.Field("_damageGateTrail", _damageGateTrail);
    archive.Field("_chargeBallsfx", _chargeBallsfx);
    archive.Field("_spawningVfx", _spawningVfx);
}

void DamageGatePillar::Awake() {
    _collider = gameObject()->GetComponentInChildren<engine::Collider>(true);
    if (!_collider) {
        VirelLog::Error("DamageGatePillar on '" + gameObject()->name() + "' has no trigger volume; no ball will pass it");
    }
}

void DamageGatePillar::Start() { MakeTrailInstance(); }

void DamageGatePillar::MakeTrailInstance() {
    if (_damageGateTrailInstance || _damageGateTrail.empty()) {
        return;
    }
    _damageGateTrailInstance = engine::Templates::Instantiate(_damageGateTrail, transform()->position(), kNoRotation);
    if (_damageGateTrailInstance) {
        _damageGateTrailInstance->SetActive(false);
    }
}

void DamageGatePillar::OnDestroy() {
    // Unparented, or lent to the ball: it does not go with the pillar by itself.
    if (_damageGateTrailInstance) {
        engine::Object::Destroy(_damageGateTrailInstance.get());
    }
}

void DamageGatePillar::OnTriggerEnter(engine::Collider* other) {
    if (other == nullptr) {
        return;
    }
    OnBallEntered(other->gameObject()->GetComponent<DynamicBallHandler>());
}

void DamageGatePillar::OnBallEntered(DynamicBallHandler* ball) {
    PawnHandler* owner = _owningPawn.get();
    PawnHandler* thrower = ball != nullptr ? ball->GetThrowingPawn() : nullptr;
    if (owner == nullptr || thrower == nullptr || thrower->PawnTeam != owner->PawnTeam) {
        return;
    }
    if (ball->Simulating()) {
        ball->ApplyZoneDecal(_collider.get(), DECAL_TYPE);
        return;
    }
    // Scripted ball moves carry the last thrower along; only a thrown ball is charged.
    if (!ball->BallIsInTheAir() || ball->ScriptedMoveInProgress()) {
        return;
    }
    // One charge a flight: the ball can come back into the volume (a bounce, replay handing over to physics).
    if (thrower->AddBuff(_damageGateBuff) == nullptr) {
        return;
    }
    MakeTrailInstance();
    if (_damageGateTrailInstance) {
        ball->SetCustomTrailForFlight(_damageGateTrailInstance.get());
    }
    _chargeBallsfx.Post(ball->gameObject());
}

void DamageGatePillar::PulseVfx() {
    if (_spawningVfx.empty()) {
        return;
    }
    if (engine::GameObject* effect = engine::Templates::Instantiate(_spawningVfx, transform()->position(), kNoRotation)) {
        engine::Object::Destroy(effect, kPulseLifetimeSeconds);
    }
}

int DamageGatePillar::GetDamageBonus() {
    if (_damageBonus) {
        return *_damageBonus;
    }
    int bonus = 0;
    // Read off the template's own components: making a live buff would hook it into the board.
    if (const engine::TemplateAsset* asset = engine::Templates::Find(_damageGateBuff)) {
        for (const engine::Json& entry : asset->description.value("components", engine::Json::array())) {
            if (!entry.is_object() || !entry.contains("type") || !entry.at("type").is_string()) {
                continue;
            }
            std::unique_ptr<engine::Component> component = engine::ComponentRegistry::Create(entry.at("type").get<std::string>());
            auto* gate = dynamic_cast<IDamageGate*>(component.get());
            if (gate == nullptr) {
                continue;
            }
            const engine::Json fields = entry.value("fields", engine::Json::object());
            engine::Archive reader = engine::Archive::Reader(fields, _damageGateBuff);
            component->Serialize(reader);
            bonus = gate->BonusDamage();
            break;
        }
    }
    _damageBonus = bonus;
    return bonus;
}

} // namespace virel
