#include "game/Core/Character/CharacterDefinitionList.h"

#include <utility>

#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

namespace {

constexpr const char* kRestartAdvice = ". Restart the editor if you have just pulled new data.";

void LogUnusable(CharacterTypes type, const char* reason) {
    VirelLog::Error("Character " + ToString(type) + reason + " " + CharacterDefinitionList::kAssetDisplayName +
                    kRestartAdvice);
}

} // namespace

CharacterDefinitionList::CharacterDefinitionList() : _fallbackCharacterDefinition(MakeBuiltInFallback()) {}

std::shared_ptr<CharacterDefAsset> CharacterDefinitionList::MakeBuiltInFallback() {
    auto fallback = std::make_shared<CharacterDefAsset>();
    fallback->SetName("BuiltInFallback");
    fallback->SetDisplayName("???");
    fallback->AP = 2;
    fallback->BaseHP = 3;
    fallback->BaseMovementRange = 3;
    return fallback;
}

std::shared_ptr<CharacterDefinitionList> CharacterDefinitionList::Load(std::string_view assetName) {
    std::optional<engine::Json> document = engine::Resources::LoadJson(assetName);
    if (!document) {
        VirelLog::Error("Character definition list '" + std::string(assetName) +
                        "' could not be read; every character plays with the built-in fallback");
        return std::make_shared<CharacterDefinitionList>();
    }
    return FromJson(*document, std::string(assetName));
}

std::shared_ptr<CharacterDefinitionList> CharacterDefinitionList::FromJson(const engine::Json& document,
                                                                           const std::string& source) {
    auto list = std::make_shared<CharacterDefinitionList>();
    if (!document.is_object()) {
        VirelLog::Error("Character definition list '" + source + "' is not an object");
        return list;
    }
    // Types that share a definition file share one asset.
    std::map<std::string, std::shared_ptr<CharacterDefAsset>, std::less<>> loaded;
    auto load = [&loaded](const std::string& name) {
        auto it = loaded.find(name);
        if (it == loaded.end()) {
            it = loaded.emplace(name, CharacterDefAsset::Load(name)).first;
        }
        return it->second;
    };

    const auto dictionary = document.find("_characterDefinitionDictionary");
    if (dictionary == document.end() || !dictionary->is_object()) {
        VirelLog::Error("Character definition list '" + source + "' has no '_characterDefinitionDictionary' object");
    } else {
        for (const auto& [key, value] : dictionary->items()) {
            const std::optional<CharacterTypes> type = ParseCharacterType(key);
            if (!type || *type == CharacterTypes::None) {
                VirelLog::Error("Character definition list '" + source + "': '" + key + "' is not a character type");
                continue;
            }
            if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
                VirelLog::Error("Character definition list '" + source + "': the entry of " + key +
                                " must name a definition");
                continue;
            }
            // An unreadable definition is left out, so the type plays with the fallback.
            if (std::shared_ptr<CharacterDefAsset> definition = load(value.get<std::string>())) {
                list->_characterDefinitionDictionary[*type] = std::move(definition);
            }
        }
    }

    const auto fallback = document.find("_fallbackCharacterDefinition");
    if (fallback != document.end() && fallback->is_string() && !fallback->get_ref<const std::string&>().empty()) {
        if (std::shared_ptr<CharacterDefAsset> definition = load(fallback->get<std::string>())) {
            list->_fallbackCharacterDefinition = std::move(definition);
        } else {
            VirelLog::Error("Character definition list '" + source + "': the fallback definition is unusable; "
                            "the built-in fallback stands in");
        }
    } else {
        VirelLog::Error("Character definition list '" + source +
                        "' names no '_fallbackCharacterDefinition'; the built-in fallback stands in");
    }

    const auto allies = document.find("_allAllies");
    if (allies != document.end()) {
        if (!allies->is_array()) {
            VirelLog::Error("Character definition list '" + source + "': '_allAllies' must be a list");
        } else {
            for (const engine::Json& entry : *allies) {
                std::optional<CharacterTypes> type;
                if (entry.is_string()) {
                    type = ParseCharacterType(entry.get_ref<const std::string&>());
                } else if (const std::optional<int> number = engine::JsonInteger<int>(entry);
                           number && IsNamedCharacterType(*number)) {
                    type = static_cast<CharacterTypes>(*number);
                }
                if (!type || *type == CharacterTypes::None || *type == CharacterTypes::Virel) {
                    VirelLog::Error("Character definition list '" + source + "': '_allAllies' holds " +
                                    engine::DumpJson(entry) + ", which is not an ally");
                    continue;
                }
                list->_allAllies.push_back(*type);
            }
        }
    }
    return list;
}

const CharacterDefAsset* CharacterDefinitionList::GetCharacter(CharacterTypes type) const {
    const auto it = _characterDefinitionDictionary.find(type);
    if (it == _characterDefinitionDictionary.end() || !it->second) {
        LogUnusable(type, " was used in a map but it is not set up in");
        return _fallbackCharacterDefinition.get();
    }
    if (it->second->Skin.empty()) {
        LogUnusable(type, " was used in a map but it has no skin assigned in");
        return _fallbackCharacterDefinition.get();
    }
    return it->second.get();
}

const CharacterDefAsset* CharacterDefinitionList::FindDefinition(CharacterTypes type) const {
    const auto it = _characterDefinitionDictionary.find(type);
    return it == _characterDefinitionDictionary.end() ? nullptr : it->second.get();
}

void CharacterDefinitionList::SetDefinition(CharacterTypes type, std::shared_ptr<CharacterDefAsset> definition) {
    if (definition) {
        _characterDefinitionDictionary[type] = std::move(definition);
    } else {
        _characterDefinitionDictionary.erase(type);
    }
}

void CharacterDefinitionList::SetFallbackDefinition(std::shared_ptr<CharacterDefAsset> definition) {
    _fallbackCharacterDefinition = definition ? std::move(definition) : MakeBuiltInFallback();
}

} // namespace virel
