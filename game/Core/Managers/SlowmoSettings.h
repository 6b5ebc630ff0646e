#pragma once
// The slow-motion values of the throw settings that game speed reads, with
// the defaults a new throw-settings asset starts with.
#include <string>

#include "engine/io/Json.h"

namespace virel {

struct SlowmoSettings {
    // Time scale approached when the opponent ahead would be knocked out.
    float _slowmoSpeedKo = 0.2f;
    // Time scale approached for any other opponent ahead.
    float _slowmoSpeedNormal = 0.7f;
    // Real seconds taken to return to normal speed.
    float _slowmoOutDuration = 0.3f;
    // Look-ahead fraction at which slow motion reaches its full depth.
    float _slowmoMaxDistanceRatio = 0.5f;

    // Takes these four keys from a settings document (other keys are the throw's own);
    // false with the reasons in *error when one does not fit.
    bool ReadFrom(const engine::Json& document, std::string* error);
};

} // namespace virel
