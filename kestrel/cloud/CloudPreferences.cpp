#include "kestrel/cloud/CloudPreferences.h"

namespace kestrel {

void CloudPreferences::SetChangeTag(const std::string& id, const std::string& tag) {
    if (!tag.empty()) {
        SetString(KEY_PREFIX + id, tag);
    }
}

std::optional<std::string> CloudPreferences::GetChangeTag(const std::string& id) const {
    std::string tag;
    if (_stringValues.TryGetValue(KEY_PREFIX + id, tag)) {
        return tag;
    }
    return std::nullopt;
}

bool CloudPreferences::HasChangeTag(const std::string& id) const { return _stringValues.ContainsKey(KEY_PREFIX + id); }

void CloudPreferences::RemoveChangeTag(const std::string& id) { DeleteKey(KEY_PREFIX + id); }

std::string CloudPreferences::ToJson() const { return engine::DumpJson(ToJsonValue()); }

bool CloudPreferences::LoadFromJson(const std::string& json) {
    if (json.empty()) {
        return true;
    }
    const std::optional<engine::Json> parsed = engine::ParseJson(json);
    return parsed && ReadJsonValue(*parsed);
}

} // namespace kestrel
