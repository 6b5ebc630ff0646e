/*
 * Builds a table of trigger priorities from a JSON document. Load reads the document and passes it
 * to FromJson, which copies the usable entries. Both paths end in Validate, so the table has an
 * entry for every trigger before a caller sees it.
 */
#include "game/Quips/QuipManagerData.h"

#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

std::shared_ptr<QuipManagerData> QuipManagerData::Load(const std::string& assetName) {
    std::optional<engine::Json> document = engine::Resources::LoadJson(assetName);
    if (!document) {
        VirelLog::Error("Quip manager data '" + assetName + "' cannot be read; every trigger has priority 1");
        auto data = std::make_shared<QuipManagerData>();
        data->Validate();
        return data;
    }
    return FromJson(*document, assetName);
}

std::shared_ptr<QuipManagerData> QuipManagerData::FromJson(const engine::Json& document, const std::string& source) {
    auto data = std::make_shared<QuipManagerData>();
    // A document that is not an object gets end() here and so takes the same logged branch as one
    // without the key.
    auto entries = document.is_object() ? document.find("_quipTriggerData") : document.end();
    if (entries != document.end() && entries->is_object()) {
        for (const auto& [name, entry] : entries->items()) {
            const std::optional<QuipTriggerType> trigger = ParseQuipTriggerType(name);
            if (!trigger) {
                VirelLog::Error(source + ": unknown quip trigger '" + name + "' is left out");
                continue;
            }
            auto priority = entry.is_object() ? entry.find("Priority") : entry.end();
            if (priority == entry.end() || !priority->is_number_integer()) {
                VirelLog::Error(source + ": the priority of '" + name + "' is not a whole number; it stays 1");
                continue;
            }
            // A name and a number can mean the same trigger: "PlayerMoves" and "7" both write to
            // PlayerMoves, and the one visited later wins.
            data->_quipTriggerData[*trigger].Priority = priority->get<int>();
        }
    } else {
        VirelLog::Error(source + ": no \"_quipTriggerData\" object; every trigger has priority 1");
    }
    data->Validate();
    return data;
}

void QuipManagerData::Validate() {
    for (int i = 0; i < kQuipTriggerTypeCount; ++i) {
        // try_emplace leaves an existing entry alone, so priorities from the document survive and
        // a second call changes nothing.
        _quipTriggerData.try_emplace(static_cast<QuipTriggerType>(i), QuipTriggerData{});
    }
}

int QuipManagerData::PriorityOf(QuipTriggerType type) const {
    auto it = _quipTriggerData.find(type);
    return it != _quipTriggerData.end() ? it->second.Priority : 1;
}

} // namespace virel
