#include "game/MetaGame/NightmareSettings.h"

#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

namespace {

template <typename T, typename Parse>
void ReadList(const engine::Json& document, const char* key, const std::string& source, Parse parse,
              std::vector<T>& out) {
    const auto found = document.find(key);
    if (found == document.end() || !found->is_array()) {
        VirelLog::Error(source + ": " + key + " must be a list of names; it is left out");
        return;
    }
    for (const engine::Json& entry : *found) {
        const std::optional<T> value = entry.is_string() ? parse(entry.get<std::string>()) : std::nullopt;
        if (!value) {
            VirelLog::Error(source + ": " + key + " holds an entry that is not a known name; it is left out");
            continue;
        }
        out.push_back(*value);
    }
}

} // namespace

std::shared_ptr<NightmareSettings> NightmareSettings::Load(std::string_view assetName) {
    const std::optional<engine::Json> document = engine::Resources::LoadJson(assetName);
    if (!document) {
        VirelLog::Error("The nightmare settings " + std::string(assetName) + " cannot be read");
        return std::make_shared<NightmareSettings>();
    }
    return FromJson(*document, std::string(assetName));
}

std::shared_ptr<NightmareSettings> NightmareSettings::FromJson(const engine::Json& document,
                                                               const std::string& source) {
    auto settings = std::make_shared<NightmareSettings>();
    if (!document.is_object()) {
        VirelLog::Error(source + ": the nightmare settings must be an object");
        return settings;
    }
    ReadList<CharacterTypes>(document, "StartingCharacters", source, ParseCharacterType, settings->StartingCharacters);
    ReadList<AbilityTypes>(document, "StartingAbilities", source, ParseAbilityType, settings->StartingAbilities);
    ReadList<MemoriaTypes>(document, "StartinngMemoria", source, ParseMemoriaTypes, settings->StartinngMemoria);
    return settings;
}

} // namespace virel
