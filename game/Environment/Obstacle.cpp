#include "game/Environment/Obstacle.h"

#include "engine/core/Archive.h"
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderFields.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(Obstacle);

void Obstacle::Serialize(engine::Archive& archive) {
    int biome = static_cast<int>(_biomeType);
    archive.Field("_biomeType", biome);
    _biomeType = static_cast<BiomeType>(biome);
    glm::vec2 size(_dimensions);
    engine::VectorField(archive, "_dimensions", size);
    const glm::ivec2 tiles(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)));
    if (tiles.x < 1 || tiles.y < 1) {
        VirelLog::Error(archive.context() + ": an obstacle covers at least one tile each way; 1 is used");
    }
    _dimensions = glm::max(tiles, glm::ivec2(1));
}

} // namespace virel
