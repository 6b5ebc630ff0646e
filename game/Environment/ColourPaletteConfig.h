#pragma once
// An editing aid: eight named colours shared by a set of scenery materials.
// "ApplyColors" writes them into every material under "_RedColor" ...
// "_WhiteColor"; "TakeColorsFromMaterial" reads them back from the first one.
// Nothing calls either during play. Designer form:
//   {"_redColor": [1, 0, 0, 1], ..., "materials": ["Rocks", "Trees"], "updateWhileEditing": false}
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "engine/render/Color.h"

namespace engine {
class Material;
}

namespace virel {

class ColourPaletteConfig {
public:
    static constexpr int kColourCount = 8;
    // The field names, in order, and the shader property each one feeds.
    static const std::array<const char*, kColourCount>& FieldNames();
    static const std::array<const char*, kColourCount>& PropertyNames();

    // Unknown or malformed parts are logged and left at their defaults (white, no materials).
    static ColourPaletteConfig FromJson(const engine::Json& description, const std::string& source);

    void ApplyColors() const;
    void TakeColorsFromMaterial();

    std::array<engine::Color, kColourCount> colours;
    std::vector<std::shared_ptr<engine::Material>> materials;
    bool updateWhileEditing = false;
};

} // namespace virel
