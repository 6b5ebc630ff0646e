#pragma once
// Marks a scenery piece with the biome it suits and its footprint in tiles, for level editing.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "game/Core/BoardLoading/Biome.h"

namespace virel {

class Obstacle : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;

    BiomeType GetBiomeType() const { return _biomeType; }
    glm::ivec2 Dimensions() const { return _dimensions; }

private:
    BiomeType _biomeType = BiomeType::Any;
    glm::ivec2 _dimensions{1, 1};
};

} // namespace virel
