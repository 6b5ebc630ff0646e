#pragma once
// Designer data by name, read from Application::dataPath(). Names are relative
// to the data folder ("levels/level01"); the extension may be left out.
#include "engine/io/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Resources {
public:
    // data/<name>, else data/<name>.json, else data/<name>.txt; nullopt (not logged) when none exists.
    static std::optional<std::string> LoadText(std::string_view name);

    // As LoadText, parsed; a parse error is logged with the file's path and gives nullopt.
    static std::optional<Json> LoadJson(std::string_view name);

    // Every *.json directly in data/<folder>, sorted by file name, as (name without
    // extension, document). Files that do not parse are logged and left out.
    static std::vector<std::pair<std::string, Json>> LoadAllJson(std::string_view folder);

    // The file LoadText would read, or nullopt.
    static std::optional<std::string> FindFile(std::string_view name);
};

} // namespace engine
