#pragma once
// The framework's per-account settings ("Preferences.dat"): the change tag of
// the cloud version each local file is in step with, the active slot and the
// slot count.
#include <optional>
#include <string>

#include "kestrel/cloud/ISystem.h"
#include "kestrel/cloud/KeyValueData.h"

namespace kestrel {

class CloudPreferences : public KeyValueData, public IComponentData {
public:
    static constexpr const char* KEY_PREFIX = "ChangeTag_";

    // An empty tag is ignored: the stored one stays.
    void SetChangeTag(const std::string& id, const std::string& tag);
    std::optional<std::string> GetChangeTag(const std::string& id) const;
    bool HasChangeTag(const std::string& id) const;
    void RemoveChangeTag(const std::string& id);

    std::string ToJson() const;
    // Overwrites the record from non-empty text; false (record unchanged) when the text is not a record.
    bool LoadFromJson(const std::string& json);
    void Reset() override { ClearAll(); }
};

} // namespace kestrel
