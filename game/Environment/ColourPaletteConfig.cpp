#include "game/Environment/ColourPaletteConfig.h"

#include "engine/render/Material.h"
#include "engine/render/RenderFields.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

const std::array<const char*, ColourPaletteConfig::kColourCount>& ColourPaletteConfig::FieldNames() {
    static const std::array<const char*, kColourCount> names = {"_redColor",  "_greenColor", "_blueColor",  "_magentaColor",
                                                                "_cyanColor", "_yellowColor", "_blackColor", "_whiteColor"};
    return names;
}

const std::array<const char*, ColourPaletteConfig::kColourCount>& ColourPaletteConfig::PropertyNames() {
    static const std::array<const char*, kColourCount> names = {"_RedColor",  "_GreenColor",  "_BlueColor",  "_MagentaColor",
                                                                "_CyanColor", "_YellowColor", "_BlackColor", "_WhiteColor"};
    return names;
}

ColourPaletteConfig ColourPaletteConfig::FromJson(const engine::Json& description, const std::string& source) {
    ColourPaletteConfig config;
    config.colours.fill(engine::Color::White());
    if (!description.is_object()) {
        VirelLog::Error(source + ": a colour palette is a JSON object");
        return config;
    }
    for (int i = 0; i < kColourCount; ++i) {
        const auto it = description.find(FieldNames()[i]);
        if (it == description.end()) {
            continue;
        }
        float rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        if (engine::ReadVector(*it, rgba, 4)) {
            config.colours[i] = engine::Color(rgba[0], rgba[1], rgba[2], rgba[3]);
        } else {
            VirelLog::Error(source + ": \"" + FieldNames()[i] + "\" is not [r, g, b, a]");
        }
    }
    if (const auto it = description.find("materials"); it != description.end()) {
        if (!it->is_array()) {
            VirelLog::Error(source + ": \"materials\" is not a list of material names");
        } else {
            for (const engine::Json& name : *it) {
                if (name.is_string()) {
                    config.materials.push_back(engine::Material::Find(name.get<std::string>()));
                } else {
                    VirelLog::Error(source + ": a material entry is not a name; it is skipped");
                }
            }
        }
    }
    if (const auto it = description.find("updateWhileEditing"); it != description.end() && it->is_boolean()) {
        config.updateWhileEditing = it->get<bool>();
    }
    return config;
}

void ColourPaletteConfig::ApplyColors() const {
    for (const std::shared_ptr<engine::Material>& material : materials) {
        if (!material) {
            continue;
        }
        for (int i = 0; i < kColourCount; ++i) {
            material->SetColor(PropertyNames()[i], colours[i]);
        }
    }
}

void ColourPaletteConfig::TakeColorsFromMaterial() {
    if (materials.empty() || !materials.front()) {
        VirelLog::Error("ColourPaletteConfig: no material to take the colours from");
        return;
    }
    for (int i = 0; i < kColourCount; ++i) {
        colours[i] = materials.front()->GetColor(PropertyNames()[i]);
    }
}

} // namespace virel
