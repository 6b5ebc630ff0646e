/*
 * Fills throw settings from JSON and refuses values the game cannot use. Load takes an asset name,
 * and FromField a field holding either such a name or the settings themselves; both start from the
 * defaults and hand the document to ReadFrom. ReadFrom works on a copy, puts refused values back
 * with the table in Rules, then replaces the object and reports the problems, which the two
 * loaders log.
 */
#include "game/Core/Throwing/ThrowSettings.h"

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

namespace {

// The check of one field. restore copies just that field from the second argument into the first,
// so a refused value does not cost the others.
struct Rule {
    const char* name;
    std::function<bool(const ThrowSettings&)> usable;
    std::function<void(ThrowSettings&, const ThrowSettings&)> restore;
};

// The test is an expression over s, the lambda's parameter. The finite check comes first, so a
// field whose test is plain true is still refused when infinite or not a number; an infinity would
// also pass a test such as >= 0.
#define VIREL_THROW_RULE(field, test)                                                              \
    Rule {                                                                                         \
        #field, [](const ThrowSettings& s) { return std::isfinite(static_cast<double>(s.field)) && (test); }, \
            [](ThrowSettings& s, const ThrowSettings& old) { s.field = old.field; }                \
    }

// Values the flight and the controllers divide by, loop on or wait for.
const std::vector<Rule>& Rules() {
    // Built once, at the first call; problems are reported in this order.
    static const std::vector<Rule> rules = {
        VIREL_THROW_RULE(RandomRotateAngleOnHit, s.RandomRotateAngleOnHit >= 0.0f),
        VIREL_THROW_RULE(RandomRotateAngleOnCritical, s.RandomRotateAngleOnCritical >= 0.0f),
        VIREL_THROW_RULE(RandomRotateAngleOnEnemyTeamThrow, s.RandomRotateAngleOnEnemyTeamThrow >= 0.0f),
        VIREL_THROW_RULE(NormalisedThrowPowerBeginThreshold, s.NormalisedThrowPowerBeginThreshold >= 0.0f),
        VIREL_THROW_RULE(NormalisedThrowPowerCancelThreshold, s.NormalisedThrowPowerCancelThreshold >= 0.0f),
        VIREL_THROW_RULE(MinMovementBeforeRecalculationTouch, s.MinMovementBeforeRecalculationTouch >= 0.0f),
        VIREL_THROW_RULE(NumberOfFramesToCacheThrowData, s.NumberOfFramesToCacheThrowData >= 1),
        VIREL_THROW_RULE(maxPullback, s.maxPullback > 0.0f),
        VIREL_THROW_RULE(throwCancelThreshold, s.throwCancelThreshold >= 0.0f),
        VIREL_THROW_RULE(minAimTimeWithoutHit, s.minAimTimeWithoutHit >= 0.0f),
        VIREL_THROW_RULE(minAimTimeWithHit, s.minAimTimeWithHit >= 0.0f),
        VIREL_THROW_RULE(criticalThrowCycleTime, s.criticalThrowCycleTime > 0.0f),
        VIREL_THROW_RULE(criticalThrowWindow, s.criticalThrowWindow >= 0.0f),
        VIREL_THROW_RULE(criticalHintRadius, s.criticalHintRadius >= 0.0f),
        VIREL_THROW_RULE(criticalThrowSpeedMultiplier, s.criticalThrowSpeedMultiplier > 0.0f),
        VIREL_THROW_RULE(_dynamicBallThrowMult, s._dynamicBallThrowMult >= 0.0f),
        VIREL_THROW_RULE(_ballStopDuration, s._ballStopDuration >= 0.0f),
        VIREL_THROW_RULE(_bounceCountToSlowDown, s._bounceCountToSlowDown >= 0),
        VIREL_THROW_RULE(_bounceSlowMult, s._bounceSlowMult > 0.0f),
        VIREL_THROW_RULE(_aimLineLength, s._aimLineLength >= 0.0f),
        VIREL_THROW_RULE(_aimLineReductionForHit, s._aimLineReductionForHit >= 0.0f),
        VIREL_THROW_RULE(_nonGravityFlightLenghtMax, s._nonGravityFlightLenghtMax >= 0.0f),
        VIREL_THROW_RULE(_nonGravityFlightLenghtMin, s._nonGravityFlightLenghtMin >= 0.0f),
        VIREL_THROW_RULE(_gravity, true),
        VIREL_THROW_RULE(_rollSpeed, s._rollSpeed >= 0.0f),
        VIREL_THROW_RULE(_rollHeight, true),
        VIREL_THROW_RULE(_damageHitStopTime, s._damageHitStopTime >= 0.0f),
        VIREL_THROW_RULE(_knockoutHitStopTime, s._knockoutHitStopTime >= 0.0f),
        VIREL_THROW_RULE(_slowmoCheckDistance, s._slowmoCheckDistance >= 0.0f),
        VIREL_THROW_RULE(_slowmoCheckRadius, s._slowmoCheckRadius >= 0.0f),
        VIREL_THROW_RULE(_slowmoSpeedKo, s._slowmoSpeedKo >= 0.0f),
        VIREL_THROW_RULE(_slowmoSpeedNormal, s._slowmoSpeedNormal >= 0.0f),
        VIREL_THROW_RULE(_slowmoOutDuration, s._slowmoOutDuration >= 0.0f),
        VIREL_THROW_RULE(_slowmoMaxDistanceRatio, s._slowmoMaxDistanceRatio > 0.0f),
        VIREL_THROW_RULE(_bounceDecalOffset, true),
        VIREL_THROW_RULE(lineFixingConstant, s.lineFixingConstant >= 0.0f),
    };
    return rules;
}

#undef VIREL_THROW_RULE

} // namespace

// False means that something was refused, not that nothing was read: the accepted values are in
// force all the same. A document that is not an object leaves the settings untouched.
bool ThrowSettings::ReadFrom(const engine::Json& document, std::string* error) {
    std::string problems;
    auto add = [&problems](const std::string& problem) { problems += (problems.empty() ? "" : "; ") + problem; };
    if (!document.is_object()) {
        add("expected an object of settings");
    } else {
        // Starting from the current values lets a field that the document does not set keep what
        // it has.
        ThrowSettings candidate = *this;
        std::string readError;
        // A read error does not end the work; whatever did reach the candidate is still checked by
        // the rules.
        if (!engine::FromJsonValueOverwrite(document, candidate, &readError)) {
            add(readError);
        }
        for (const Rule& rule : Rules()) {
            if (!rule.usable(candidate)) {
                add(std::string(rule.name) + " has a value the game cannot use");
                rule.restore(candidate, *this);
            }
        }
        // Comes after the single rules, since a restored value can break the pair. With begin 0.2
        // and cancel 0.1 in force, a document with begin -1 and cancel 0.5 first gets begin 0.2
        // back; 0.5 is above 0.2, so both return to the old values.
        if (candidate.NormalisedThrowPowerCancelThreshold > candidate.NormalisedThrowPowerBeginThreshold) {
            add("NormalisedThrowPowerCancelThreshold is above NormalisedThrowPowerBeginThreshold");
            // The unqualified names are the object's own fields, still the old ones because the
            // candidate is assigned only afterwards.
            candidate.NormalisedThrowPowerCancelThreshold = NormalisedThrowPowerCancelThreshold;
            candidate.NormalisedThrowPowerBeginThreshold = NormalisedThrowPowerBeginThreshold;
        }
        *this = candidate;
    }
    if (problems.empty()) {
        return true;
    }
    if (error != nullptr) {
        *error = problems;
    }
    return false;
}

// The caller gets usable settings either way: a missing document or a refused value is logged and
// the default stands.
ThrowSettings ThrowSettings::Load(std::string_view assetName) {
    ThrowSettings settings;
    std::optional<engine::Json> document = engine::Resources::LoadJson(assetName);
    if (!document) {
        VirelLog::Error("The throw settings '" + std::string(assetName) +
                        "' could not be read; the default values are used");
        return settings;
    }
    std::string error;
    if (!settings.ReadFrom(*document, &error)) {
        VirelLog::Error("The throw settings '" + std::string(assetName) + "': " + error +
                        "; those values keep their defaults");
    }
    return settings;
}

ThrowSettings ThrowSettings::FromField(const engine::Json& field, const std::string& context) {
    // Anything but a string goes to ReadFrom, so a number or null ends as a logged problem and the
    // defaults.
    if (field.is_string()) {
        return Load(field.get<std::string>());
    }
    ThrowSettings settings;
    std::string error;
    if (!settings.ReadFrom(field, &error)) {
        VirelLog::Error(context + ": the throw settings: " + error + "; those values keep their defaults");
    }
    return settings;
}

// Returns a copy, so later changes to these settings do not reach it.
SlowmoSettings ThrowSettings::Slowmo() const {
    SlowmoSettings slowmo;
    slowmo._slowmoSpeedKo = _slowmoSpeedKo;
    slowmo._slowmoSpeedNormal = _slowmoSpeedNormal;
    slowmo._slowmoOutDuration = _slowmoOutDuration;
    slowmo._slowmoMaxDistanceRatio = _slowmoMaxDistanceRatio;
    return slowmo;
}

} // namespace virel
