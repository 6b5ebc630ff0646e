#pragma once
// The names of a skin's animation parameters, as a designer asset
// (data/settings/<name>.json, each field optional). The defaults are the
// names the shipped animation controllers use.
#include <string>
#include <string_view>

#include "engine/io/Json.h"

namespace virel {

struct AnimationKeywords {
    std::string HoldingBallBool = "hasBall";
    std::string MovingBool = "isMoving";
    std::string ThrowTrigger = "throwBall";
    std::string Aimbool = "isAiming";
    std::string DamageTakenTrigger = "damageTaken";
    std::string DiedTrigger = "died";
    std::string CatchBallTrigger = "catchBallTrigger";
    std::string PickUpBallTrigger = "pickUpBallTrigger";
    std::string AITurn = "isAiTurn";
    std::string TractorBeamStarted = "TractorBeamStart";
    std::string TractorBeamEnd = "TractorBeamEnd";
    std::string MeleeAttack = "MeleeAttack";
    std::string SummonShield = "SummonShield";
    std::string TalkingTrigger = "Talking";
    std::string PreTeleportTrigger = "PreTeleport";
    std::string TeleportedTrigger = "Teleported";
    std::string DeflectedBallTrigger = "DeflectedBall";
    std::string ReadyToDeflectBool = "ReadyToDeflect";
    std::string AimRopeBool = "isAimingRope";
    std::string ThrowRopeTrigger = "throwRope";
    std::string AbilityActivatedTrigger = "activateAbility";
    std::string SummonTrigger = "summon";
    std::string ReadyToDashBool = "readyToDash";
    std::string IsDashingBool = "isDashing";
    std::string ReadyToCounterBool = "readyToCounter";
    std::string CounterTrigger = "counterTrigger";
    std::string IsAimingSwitcharooBool = "isAimingSwitcharoo";
    std::string SwitcharooTrigger = "switcharooTrigger";
    std::string BallStolenTrigger = "ballStolen";
    std::string UnderhandThrowTrigger = "underhandThrow";
    std::string AbilityStateActiveBool = "abilityStateActive";
    std::string PlantSeedTrigger = "plantSeed";

    // The asset of that name; the defaults (with a logged error) when it is missing or malformed,
    // the defaults alone for an empty name.
    static AnimationKeywords Load(std::string_view name);
    // Fields present in the object replace the defaults; a field that is not a text is logged and skipped.
    static AnimationKeywords FromJson(const engine::Json& description, const std::string& source);
};

} // namespace virel
