#pragma once
// One timed subtitle of a story clip: from `TimeToShow` seconds on, `Subtitle`
// is shown in the selected language; an empty reference hides the subtitle bar.
#include "engine/io/Json.h"
#include "engine/localization/LocalizedString.h"

namespace virel {

struct SubtitleTimePair {
    float TimeToShow = 0.0f;
    engine::LocalizedString Subtitle;
};

ENGINE_JSON_FIELDS(SubtitleTimePair, TimeToShow, Subtitle)

} // namespace virel
