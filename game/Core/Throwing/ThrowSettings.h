#pragma once
// Every number that tunes aiming and flight, shared by the ball, the player's
// controllers, the aim line and game speed. Designer data: a document in data/
// (settings/ThrowSettings) whose keys are the field names; a key that is
// absent keeps the default below, the value a new asset starts with.
#include <string>
#include <string_view>

#include "engine/io/Json.h"
#include "game/Core/Managers/SlowmoSettings.h"

namespace virel {

struct ThrowSettings {
    // The shipped asset's name.
    static constexpr const char* kDefaultAsset = "settings/ThrowSettings";
    // Height and sphere radius of the straight line-of-throw queries.
    static constexpr float defaultThrowHeight = 1.0f;
    static constexpr float defaultBallRadius = 0.1f;

    // Largest random turn about the vertical, in degrees, at a pawn contact.
    float RandomRotateAngleOnHit = 10.0f;
    float RandomRotateAngleOnCritical = 5.0f;
    float RandomRotateAngleOnEnemyTeamThrow = 5.0f;
    // Gamepad aim hysteresis.
    float NormalisedThrowPowerBeginThreshold = 0.2f;
    float NormalisedThrowPowerCancelThreshold = 0.15f;
    // Pixels on a screen 1920 wide.
    float MinMovementBeforeRecalculationTouch = 0.5f;
    int NumberOfFramesToCacheThrowData = 3;
    // World units between finger and pawn that give full power.
    float maxPullback = 3.0f;
    float throwCancelThreshold = 0.3f;
    float minAimTimeWithoutHit = 0.8f;
    float minAimTimeWithHit = 0.2f;
    float criticalThrowCycleTime = 2.0f;
    float criticalThrowWindow = 0.2f;
    float criticalHintRadius = 1.2f;
    float criticalThrowSpeedMultiplier = 1.25f;
    // Launch speed per unit of power, world units per second.
    float _dynamicBallThrowMult = 10.0f;
    float _ballStopDuration = 0.2f;
    int _bounceCountToSlowDown = 3;
    float _bounceSlowMult = 0.9f;
    std::string _pawnTag = "actorCollider";
    float _aimLineLength = 4.0f;
    bool _showAimLineOffOpponents = true;
    float _aimLineReductionForHit = 1.5f;
    float _nonGravityFlightLenghtMax = 3.0f;
    float _nonGravityFlightLenghtMin = 0.0f;
    float _gravity = -15.0f;
    float _rollSpeed = 1.5f;
    float _rollHeight = 0.2f;
    // Real seconds.
    float _damageHitStopTime = 0.1f;
    float _knockoutHitStopTime = 0.3f;
    float _slowmoCheckDistance = 1.0f;
    float _slowmoCheckRadius = 0.8f;
    float _slowmoSpeedKo = 0.2f;
    float _slowmoSpeedNormal = 0.7f;
    float _slowmoOutDuration = 0.3f;
    float _slowmoMaxDistanceRatio = 0.5f;
    float _bounceDecalOffset = 0.1f;
    // How far before the second point the aim line repeats it, so its first bend is drawn sharp.
    float lineFixingConstant = 0.005f;

    // Reads the keys present over these values. A key of the wrong type or a value
    // the game cannot use (a zero pull-back, a negative duration...) is reported in
    // *error and that field keeps its previous value; the rest are taken.
    bool ReadFrom(const engine::Json& document, std::string* error);
    // Default values, then the named document. Errors are logged with the name; a
    // missing document gives the defaults.
    static ThrowSettings Load(std::string_view assetName);
    // A designer field that names a settings document or holds the values inline;
    // `context` prefixes the logged errors.
    static ThrowSettings FromField(const engine::Json& field, const std::string& context);

    SlowmoSettings Slowmo() const;
};

ENGINE_JSON_FIELDS(ThrowSettings, RandomRotateAngleOnHit, RandomRotateAngleOnCritical,
                   RandomRotateAngleOnEnemyTeamThrow, NormalisedThrowPowerBeginThreshold,
                   NormalisedThrowPowerCancelThreshold, MinMovementBeforeRecalculationTouch,
                   NumberOfFramesToCacheThrowData, maxPullback, throwCancelThreshold, minAimTimeWithoutHit,
                   minAimTimeWithHit, criticalThrowCycleTime, criticalThrowWindow, criticalHintRadius,
                   criticalThrowSpeedMultiplier, _dynamicBallThrowMult, _ballStopDuration, _bounceCountToSlowDown,
                   _bounceSlowMult, _pawnTag, _aimLineLength, _showAimLineOffOpponents, _aimLineReductionForHit,
                   _nonGravityFlightLenghtMax, _nonGravityFlightLenghtMin, _gravity, _rollSpeed, _rollHeight,
                   _damageHitStopTime, _knockoutHitStopTime, _slowmoCheckDistance, _slowmoCheckRadius,
                   _slowmoSpeedKo, _slowmoSpeedNormal, _slowmoOutDuration, _slowmoMaxDistanceRatio,
                   _bounceDecalOffset, lineFixingConstant)

} // namespace virel
