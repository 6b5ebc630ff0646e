#include "game/UI/Localisation/StringCollection.h"

#include <optional>

#include "engine/core/Random.h"
#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

std::string StringCollection::operator[](int index) const {
    if (index < 0 || index >= Count()) {
        VirelLog::Error("StringCollection: index " + std::to_string(index) + " is outside its " +
                        std::to_string(Count()) + " strings");
        return std::string();
    }
    return _strings[index].GetLocalizedString();
}

std::string StringCollection::GetRandom() const {
    if (_strings.empty()) {
        return std::string();
    }
    return (*this)[engine::Random::Range(0, Count())];
}

StringCollection StringCollection::Load(const std::string& assetName) {
    StringCollection collection;
    const std::optional<engine::Json> document = engine::Resources::LoadJson(assetName);
    if (!document || !document->is_object() || !document->contains("_strings") ||
        !(*document)["_strings"].is_array()) {
        VirelLog::Error("The string collection '" + assetName + "' could not be read; it holds no strings");
        return collection;
    }
    for (const engine::Json& entry : (*document)["_strings"]) {
        try {
            collection._strings.push_back(entry.get<engine::LocalizedString>());
        } catch (const std::exception& e) {
            VirelLog::Error("The string collection '" + assetName + "' has an entry that is not a string reference (" +
                            e.what() + ")");
        }
    }
    return collection;
}

} // namespace virel
