#pragma once
// Designer fields with shapes the archive has no JSON form for: tiles as [x, y]
// and points as [x, y, z]. Reading keeps the default and reports a malformed
// value (to the engine log with the archive's context, and to `problems` when
// given, so data with bad entries can be refused as a whole).
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Archive.h"
#include "game/Core/BoardItems/TilePos.h"

namespace virel {

class BoardFieldIO {
public:
    static void Tile(engine::Archive& archive, const char* name, TilePos& value,
                     std::vector<std::string>* problems = nullptr);
    static void TileList(engine::Archive& archive, const char* name, std::vector<TilePos>& value,
                         std::vector<std::string>* problems = nullptr);
    static void Point(engine::Archive& archive, const char* name, glm::vec3& value,
                      std::vector<std::string>* problems = nullptr);
    static void PointList(engine::Archive& archive, const char* name, std::vector<glm::vec3>& value,
                          std::vector<std::string>* problems = nullptr);

    // Plain value forms, for nested records read by hand.
    static bool ReadTile(const engine::Json& json, TilePos& out);
    static engine::Json TileJson(const TilePos& tile);
    static engine::Json TileListJson(const std::vector<TilePos>& tiles);
};

} // namespace virel
