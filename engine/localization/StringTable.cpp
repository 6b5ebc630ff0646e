#include "engine/localization/StringTable.h"

#include "engine/core/Debug.h"

namespace engine {

std::shared_ptr<StringTable> StringTable::FromJson(const Json& document, std::string name, std::string localeCode,
                                                   const std::string& source) {
    if (!document.is_object()) {
        Debug::LogError(source + ": a string table maps keys to texts");
        return nullptr;
    }
    Entries entries;
    for (const auto& [key, value] : document.items()) {
        if (!value.is_string()) {
            Debug::LogError(source + ": entry '" + key + "' is not a text");
            continue;
        }
        entries.emplace(key, value.get<std::string>());
    }
    return std::make_shared<StringTable>(std::move(name), std::move(localeCode), std::move(entries));
}

const std::string* StringTable::GetEntry(std::string_view key) const {
    auto it = _entries.find(key);
    return it == _entries.end() ? nullptr : &it->second;
}

} // namespace engine
