#include "game/MetaGame/CharacterSelectionChatter.h"

#include "engine/core/Random.h"
#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

std::shared_ptr<CharacterSelectionChatter> CharacterSelectionChatter::Load(std::string_view assetName) {
    const std::optional<engine::Json> document = engine::Resources::LoadJson(assetName);
    if (!document) {
        VirelLog::Error("The selection chatter " + std::string(assetName) + " cannot be read");
        return std::make_shared<CharacterSelectionChatter>();
    }
    return FromJson(*document, std::string(assetName));
}

std::shared_ptr<CharacterSelectionChatter> CharacterSelectionChatter::FromJson(const engine::Json& document,
                                                                               const std::string& source) {
    auto chatter = std::make_shared<CharacterSelectionChatter>();
    const auto messages = document.is_object() ? document.find("_messagesByCharacter") : document.end();
    if (!document.is_object() || messages == document.end() || !messages->is_object()) {
        VirelLog::Error(source + ": _messagesByCharacter must be an object of line lists by character");
        return chatter;
    }
    for (const auto& [name, lines] : messages->items()) {
        const std::optional<CharacterTypes> character = ParseCharacterType(name);
        if (!character) {
            VirelLog::Error(source + ": " + name + " is not a known character; its lines are left out");
            continue;
        }
        if (!lines.is_array()) {
            VirelLog::Error(source + ": the lines of " + name + " must be a list; they are left out");
            continue;
        }
        std::vector<std::string>& kept = chatter->_messagesByCharacter[*character];
        for (const engine::Json& line : lines) {
            if (!line.is_string()) {
                VirelLog::Error(source + ": a line of " + name + " is not a text; it is left out");
                continue;
            }
            kept.push_back(line.get<std::string>());
        }
    }
    return chatter;
}

std::string CharacterSelectionChatter::GetRandomChatterMessage(CharacterTypes character) const {
    const auto found = _messagesByCharacter.find(character);
    if (found == _messagesByCharacter.end() || found->second.empty()) {
        return {};
    }
    const int index = engine::Random::Range(0, static_cast<int>(found->second.size()));
    return found->second[static_cast<std::size_t>(index)];
}

} // namespace virel
