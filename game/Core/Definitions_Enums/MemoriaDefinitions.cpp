#include "game/Core/Definitions_Enums/MemoriaDefinitions.h"

#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

namespace {

bool ReadDefinition(const engine::Json& entry, MemoriaDefinition& definition, std::string& error) {
    if (!entry.is_object()) {
        error = "a definition must be an object";
        return false;
    }
    try {
        auto take = [&entry](const char* key, auto& field) {
            const auto it = entry.find(key);
            if (it != entry.end()) {
                it->get_to(field);
            }
        };
        int type = 0;
        take("Type", type);
        definition.Type = static_cast<MemoriaTypes>(type);
        take("Name", definition.Name);
        take("GameplayDescription", definition.GameplayDescription);
        take("Narative", definition.Narative);
        take("SFX", definition.SFX);
        take("BeforeKnockoutSFX", definition.BeforeKnockoutSFX);
        take("VFXTarget", definition.VFXTarget);
        take("VFXOwner", definition.VFXOwner);
        take("uiSound", definition.uiSound);
        if (const auto it = entry.find("VfxOffset"); it != entry.end()) {
            const auto xyz = it->get<std::vector<float>>();
            if (xyz.size() != 3) {
                error = "VfxOffset must be [x, y, z]";
                return false;
            }
            definition.VfxOffset = glm::vec3(xyz[0], xyz[1], xyz[2]);
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

} // namespace

std::shared_ptr<MemoriaDefinitions> MemoriaDefinitions::Load(std::string_view assetName) {
    const std::optional<engine::Json> document = engine::Resources::LoadJson(assetName);
    if (!document) {
        VirelLog::Error("The memoria definitions " + std::string(assetName) + " cannot be read");
        return std::make_shared<MemoriaDefinitions>();
    }
    return FromJson(*document, std::string(assetName));
}

std::shared_ptr<MemoriaDefinitions> MemoriaDefinitions::FromJson(const engine::Json& document,
                                                                 const std::string& source) {
    auto table = std::make_shared<MemoriaDefinitions>();
    if (!document.is_object()) {
        VirelLog::Error(source + ": the memoria definitions must be an object");
        return table;
    }
    if (const auto it = document.find("_memoriaDefinitions"); it != document.end() && it->is_array()) {
        for (std::size_t i = 0; i < it->size(); ++i) {
            MemoriaDefinition definition;
            std::string error;
            if (ReadDefinition((*it)[i], definition, error)) {
                table->SetDefinition(std::move(definition));
            } else {
                VirelLog::Error(source + ": _memoriaDefinitions[" + std::to_string(i) + "]: " + error);
            }
        }
    }
    if (const auto it = document.find("VirelStartingMemoria"); it != document.end() && it->is_array()) {
        for (const engine::Json& value : *it) {
            if (value.is_number_integer()) {
                table->_virelStartingMemoria.push_back(static_cast<MemoriaTypes>(value.get<int>()));
            }
        }
    }
    return table;
}

const MemoriaDefinition* MemoriaDefinitions::GetDefinition(MemoriaTypes type) const {
    const auto it = _memoriaDefinitions.find(type);
    return it == _memoriaDefinitions.end() ? nullptr : it->second.get();
}

void MemoriaDefinitions::SetDefinition(MemoriaDefinition definition) {
    const MemoriaTypes type = definition.Type;
    _memoriaDefinitions[type] = std::make_shared<const MemoriaDefinition>(std::move(definition));
}

} // namespace virel
