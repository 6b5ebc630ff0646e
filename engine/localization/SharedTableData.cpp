#include "engine/localization/SharedTableData.h"

#include <optional>

#include "engine/core/Debug.h"
#include "engine/io/Json.h"
#include "engine/io/Resources.h"
#include "engine/localization/LocalizationSettings.h"

namespace engine {

const std::vector<std::string>* SharedTableData::Metadata(std::string_view key) const {
    const auto it = _metadata.find(key);
    return it == _metadata.end() || it->second.empty() ? nullptr : &it->second;
}

std::shared_ptr<const SharedTableData> SharedTableData::Load(std::string_view table) {
    auto data = std::make_shared<SharedTableData>();
    const std::string resource = "localization/" + std::string(table) + ".shared";
    const std::optional<Json> document = Resources::LoadJson(resource);
    if (!document) {
        const std::vector<Locale> locales = LocalizationSettings::AvailableLocales();
        const std::string code = locales.empty() ? LocalizationSettings::SelectedLocale().code : locales.front().code;
        if (const auto strings = LocalizationSettings::GetStringTable(table, code)) {
            for (const auto& [key, text] : strings->entries()) {
                data->_metadata[key];
            }
        }
        return data;
    }
    if (!document->is_object()) {
        Debug::LogError("Localization: " + resource + ".json is not an object of keys");
        return data;
    }
    for (const auto& [key, entry] : document->items()) {
        std::vector<std::string>& comments = data->_metadata[key];
        if (!entry.is_object() || !entry.contains("metadata")) {
            continue;
        }
        const Json& metadata = entry["metadata"];
        if (!metadata.is_array()) {
            Debug::LogError("Localization: " + resource + ".json: the metadata of '" + key + "' is not a list");
            continue;
        }
        for (const Json& item : metadata) {
            comments.push_back(item.is_string() ? item.get<std::string>() : item.dump());
        }
    }
    return data;
}

} // namespace engine
