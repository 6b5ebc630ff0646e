#pragma once
// The scene's biome, for the audio layer's biome state. The last one created is current.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace virel {

enum class BiomeType : int {
    Any = -1,
    Street = 0,
    Forest = 1,
    BeerGarden = 2,
    Home = 3,
};

std::string ToString(BiomeType type);

class Biome : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;

    static Biome* Current() { return _current.get(); }
    static bool Exists() { return static_cast<bool>(_current); }

    BiomeType Type = BiomeType::Any;

private:
    static inline engine::Ref<Biome> _current;
};

} // namespace virel
