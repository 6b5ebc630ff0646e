#include "game/Core/RunShuffler/RunConfig.h"

#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

std::shared_ptr<RunConfig> RunConfig::Load(std::string_view assetName) {
    const std::optional<engine::Json> document = engine::Resources::LoadJson(assetName);
    if (!document) {
        VirelLog::Error("The run configuration " + std::string(assetName) + " cannot be read");
        return std::make_shared<RunConfig>();
    }
    return FromJson(*document, std::string(assetName));
}

std::shared_ptr<RunConfig> RunConfig::FromJson(const engine::Json& document, const std::string& source) {
    auto config = std::make_shared<RunConfig>();
    const auto paths = document.is_object() ? document.find("scenePaths") : document.end();
    if (!document.is_object() || paths == document.end() || !paths->is_array()) {
        VirelLog::Error(source + ": scenePaths must be a list of scene paths");
        return config;
    }
    for (const engine::Json& path : *paths) {
        if (!path.is_string() || path.get<std::string>().empty()) {
            VirelLog::Error(source + ": scenePaths holds an entry that is not a scene path; it is left out");
            continue;
        }
        config->scenePaths.push_back(path.get<std::string>());
    }
    return config;
}

} // namespace virel
