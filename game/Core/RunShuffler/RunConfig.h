#pragma once
// The list of every scene a build of the game ships, by resource path
// ("scenes/Level_OpenField"). Designer data in data/runs/RunConfig.json:
//     {"scenePaths": ["scenes/Lobby", ...]}
// The game itself reads nothing from it; tools and tests check it against the
// scenes the runs and challenges name. An entry that is not a text is logged
// and left out.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Json.h"

namespace virel {

class RunConfig {
public:
    static constexpr const char* kDefaultAsset = "runs/RunConfig";

    // Never null; what cannot be read is logged and left out.
    static std::shared_ptr<RunConfig> Load(std::string_view assetName = kDefaultAsset);
    static std::shared_ptr<RunConfig> FromJson(const engine::Json& document, const std::string& source);

    std::vector<std::string> scenePaths;
};

} // namespace virel
