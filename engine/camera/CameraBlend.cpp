/*
 * Turns elapsed seconds into a mixing weight and moves the blend settings to and from an archive,
 * checking values before they are stored.
 */
#include "engine/camera/CameraBlend.h"

#include <algorithm>

namespace engine {

float CameraBlend::Weight(float elapsed) const {
    // Leaving early for a cut also keeps a zero time out of the division below.
    if (IsCut()) {
        return 1.0f;
    }
    // Summed frame steps fall a hair short of the end; that still counts as done.
    const float t = elapsed >= time * 0.9999f ? 1.0f : std::clamp(elapsed / time, 0.0f, 1.0f);
    if (style == CameraBlendStyle::Linear) {
        return t;
    }
    // The curve is flat at both ends, so motion starts and stops gently: t = 0.25 gives 0.0625 *
    // 2.5 = 0.156.
    return t * t * (3.0f - 2.0f * t);
}

void CameraBlend::Read(Archive& archive, const char* name) {
    if (archive.IsWriting()) {
        (*archive.output())[name] = Json{{"style", static_cast<int>(style)}, {"time", time}};
        return;
    }
    const Json* in = archive.input();
    if (in == nullptr || !in->is_object() || !in->contains(name)) {
        return;
    }
    const Json& blend = (*in)[name];
    if (!blend.is_object()) {
        Debug::LogError(archive.context() + ": field '" + name + "' must be an object {style, time}");
        return;
    }
    Archive fields = Archive::Reader(blend, archive.context() + "." + name);
    int styleValue = static_cast<int>(style);
    fields.Field("style", styleValue);
    // An unknown style is not cast to the enum; the old one stays and time is still read.
    if (styleValue < 0 || styleValue > 2) {
        Debug::LogError(archive.context() + ": blend style " + std::to_string(styleValue) + " is unknown; kept");
    } else {
        style = static_cast<CameraBlendStyle>(styleValue);
    }
    float seconds = time;
    fields.Field("time", seconds);
    // A negative time becomes 0, which IsCut treats as a cut.
    time = std::max(0.0f, seconds);
}

} // namespace engine
