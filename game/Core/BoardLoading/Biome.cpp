#include "game/Core/BoardLoading/Biome.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(Biome);

std::string ToString(BiomeType type) {
    switch (type) {
        case BiomeType::Any:
            return "Any";
        case BiomeType::Street:
            return "Street";
        case BiomeType::Forest:
            return "Forest";
        case BiomeType::BeerGarden:
            return "BeerGarden";
        case BiomeType::Home:
            return "Home";
    }
    return "Any";
}

void Biome::Serialize(engine::Archive& archive) {
    int type = static_cast<int>(Type);
    archive.Field("Type", type);
    if (archive.IsReading()) {
        if (type < -1 || type > 3) {
            engine::Debug::LogError(archive.context() + ": field 'Type' " + std::to_string(type) +
                                    " is not a biome; Any is used");
            type = -1;
        }
        Type = static_cast<BiomeType>(type);
    }
}

void Biome::Awake() { _current = this; }

void Biome::OnDestroy() {
    if (_current.RawUnchecked() == this) {
        _current.reset();
    }
}

} // namespace virel
