/*
 * Reads the panel's tuning from a JSON asset over the built-in defaults, so the caller gets
 * settings even when loading fails.
 */
#include "kestrel/developer-panel/DeveloperPanelSettings.h"

#include "engine/core/Debug.h"
#include "engine/io/Resources.h"

namespace kestrel {

DeveloperPanelSettings DeveloperPanelSettings::Load(const std::string& asset) {
    DeveloperPanelSettings settings;
    const std::optional<engine::Json> document = engine::Resources::LoadJson(asset);
    if (!document) {
        engine::Debug::LogWarning("Developer panel settings " + asset + " not found; the defaults serve");
        return settings;
    }
    std::string error;
    // Overwrites the default-built settings in place. A missing asset is just a warning, but a
    // field that cannot be read is an error.
    if (!engine::FromJsonValueOverwrite(*document, settings, &error)) {
        engine::Debug::LogError("Developer panel settings " + asset + ": " + error + "; those fields keep their defaults");
    }
    return settings;
}

} // namespace kestrel
