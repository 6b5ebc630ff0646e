#include "game/Animations/AnimationKeywords.h"

#include <utility>

#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

namespace {

void Read(const engine::Json& description, const char* key, std::string& field, const std::string& source) {
    const auto it = description.find(key);
    if (it == description.end()) {
        return;
    }
    if (!it->is_string() || it->get<std::string>().empty()) {
        VirelLog::Error(source + ": \"" + key + "\" must be a parameter name; \"" + field + "\" is used");
        return;
    }
    field = it->get<std::string>();
}

} // namespace

AnimationKeywords AnimationKeywords::FromJson(const engine::Json& description, const std::string& source) {
    AnimationKeywords keys;
    if (!description.is_object()) {
        VirelLog::Error(source + ": animation keywords are a JSON object; the default names are used");
        return keys;
    }
    const std::pair<const char*, std::string*> fields[] = {
        {"HoldingBallBool", &keys.HoldingBallBool},
        {"MovingBool", &keys.MovingBool},
        {"ThrowTrigger", &keys.ThrowTrigger},
        {"Aimbool", &keys.Aimbool},
        {"DamageTakenTrigger", &keys.DamageTakenTrigger},
        {"DiedTrigger", &keys.DiedTrigger},
        {"CatchBallTrigger", &keys.CatchBallTrigger},
        {"PickUpBallTrigger", &keys.PickUpBallTrigger},
        {"AITurn", &keys.AITurn},
        {"TractorBeamStarted", &keys.TractorBeamStarted},
        {"TractorBeamEnd", &keys.TractorBeamEnd},
        {"MeleeAttack", &keys.MeleeAttack},
        {"SummonShield", &keys.SummonShield},
        {"TalkingTrigger", &keys.TalkingTrigger},
        {"PreTeleportTrigger", &keys.PreTeleportTrigger},
        {"TeleportedTrigger", &keys.TeleportedTrigger},
        {"DeflectedBallTrigger", &keys.DeflectedBallTrigger},
        {"ReadyToDeflectBool", &keys.ReadyToDeflectBool},
        {"AimRopeBool", &keys.AimRopeBool},
        {"ThrowRopeTrigger", &keys.ThrowRopeTrigger},
        {"AbilityActivatedTrigger", &keys.AbilityActivatedTrigger},
        {"SummonTrigger", &keys.SummonTrigger},
        {"ReadyToDashBool", &keys.ReadyToDashBool},
        {"IsDashingBool", &keys.IsDashingBool},
        {"ReadyToCounterBool", &keys.ReadyToCounterBool},
        {"CounterTrigger", &keys.CounterTrigger},
        {"IsAimingSwitcharooBool", &keys.IsAimingSwitcharooBool},
        {"SwitcharooTrigger", &keys.SwitcharooTrigger},
        {"BallStolenTrigger", &keys.BallStolenTrigger},
        {"UnderhandThrowTrigger", &keys.UnderhandThrowTrigger},
        {"AbilityStateActiveBool", &keys.AbilityStateActiveBool},
        {"PlantSeedTrigger", &keys.PlantSeedTrigger},
    };
    for (const auto& [key, field] : fields) {
        Read(description, key, *field, source);
    }
    return keys;
}

AnimationKeywords AnimationKeywords::Load(std::string_view name) {
    if (name.empty()) {
        return AnimationKeywords{};
    }
    const std::string resource = "settings/" + std::string(name);
    const std::optional<engine::Json> description = engine::Resources::LoadJson(resource);
    if (!description) {
        VirelLog::Error("Animation keywords '" + std::string(name) + "' not found; the default names are used");
        return AnimationKeywords{};
    }
    return FromJson(*description, resource + ".json");
}

} // namespace virel
