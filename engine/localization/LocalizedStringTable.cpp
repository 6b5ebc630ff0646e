#include "engine/localization/LocalizedStringTable.h"

#include <stdexcept>

#include "engine/localization/LocalizationSettings.h"

namespace engine {

std::shared_ptr<const StringTable> LocalizedStringTable::GetTable() const {
    if (IsEmpty()) {
        return nullptr;
    }
    return LocalizationSettings::GetStringTable(table);
}

void to_json(Json& out, const LocalizedStringTable& value) { out = value.table; }

void from_json(const Json& in, LocalizedStringTable& value) {
    if (in.is_null()) {
        value.table.clear();
    } else if (in.is_string()) {
        value.table = in.get<std::string>();
    } else if (in.is_object() && in.contains("table") && in["table"].is_string()) {
        value.table = in["table"].get<std::string>();
    } else {
        throw std::invalid_argument("a string table reference is a name or {\"table\": name}");
    }
}

} // namespace engine
