#include "engine/localization/LocalizedString.h"

#include <stdexcept>

#include "engine/localization/LocalizationSettings.h"

namespace engine {

std::string LocalizedString::GetLocalizedString() const {
    if (IsEmpty()) {
        return std::string();
    }
    return LocalizationSettings::GetLocalizedString(table, key);
}

std::optional<std::string> LocalizedString::TryGetLocalizedString() const {
    if (IsEmpty()) {
        return std::nullopt;
    }
    return LocalizationSettings::TryGetLocalizedString(table, key);
}

void to_json(Json& out, const LocalizedString& value) { out = Json{{"table", value.table}, {"key", value.key}}; }

void from_json(const Json& in, LocalizedString& value) {
    if (in.is_null()) {
        value = LocalizedString();
        return;
    }
    if (!in.is_object()) {
        throw std::invalid_argument("a localised string is {\"table\": ..., \"key\": ...}");
    }
    LocalizedString read;
    if (auto it = in.find("table"); it != in.end() && !it->is_null()) {
        read.table = it->get<std::string>();
    }
    if (auto it = in.find("key"); it != in.end() && !it->is_null()) {
        read.key = it->get<std::string>();
    }
    value = std::move(read);
}

} // namespace engine
