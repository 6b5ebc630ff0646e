#include "kestrel/quorvia/QuorviaConfig.h"

#include "kestrel/cloud/CloudService.h"
#include "kestrel/core/D.h"
#include "kestrel/quorvia/QuorviaAccountSystem.h"
#include "kestrel/quorvia/QuorviaSystem.h"

namespace kestrel {

KESTREL_REGISTER_CLOUD_PLATFORM(QuorviaConfig);

QuorviaConfig::QuorviaConfig()
    : editorQuorviaProfiles{{"quorviaPlayerID_1", "quorviaPlayerID_1_Handle", "en-US"},
                            {"quorviaPlayerID_2", "quorviaPlayerID_2_Handle", "fr"},
                            {"quorviaPlayerID_3", "quorviaPlayerID_3_Handle", "zh-Hant"}} {}

std::shared_ptr<BaseCloudSystem> QuorviaConfig::CreateCloudServiceProvider() {
    return std::make_shared<QuorviaSystem>(CloudService::Registered());
}

std::shared_ptr<AccountSystem> QuorviaConfig::CreateAccountSystem() {
    return std::make_shared<QuorviaAccountSystem>(CloudService::Registered());
}

void QuorviaConfig::ReadFields(const engine::Json& json) {
    if (const auto flag = json.find("useObsoleteGamerProfileId"); flag != json.end()) {
        if (flag->is_boolean()) {
            useObsoleteGamerProfileId = flag->get<bool>();
        } else {
            D::Error("QuorviaConfig: useObsoleteGamerProfileId must be true or false; keeping",
                     useObsoleteGamerProfileId);
        }
    }
    const auto profiles = json.find("editorQuorviaProfiles");
    if (profiles == json.end()) {
        return;
    }
    if (!profiles->is_array()) {
        D::Error("QuorviaConfig: editorQuorviaProfiles must be a list; keeping the default profiles");
        return;
    }
    std::vector<QuorviaEditorProfile> read;
    for (const engine::Json& entry : *profiles) {
        const auto text = [&entry](const char* key) {
            const auto it = entry.is_object() ? entry.find(key) : entry.end();
            return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        QuorviaEditorProfile profile{text("playerID"), text("handle"), text("locale")};
        if (profile.playerID.empty()) {
            D::Error("QuorviaConfig: an editor profile without playerID is left out");
            continue;
        }
        read.push_back(std::move(profile));
    }
    editorQuorviaProfiles = std::move(read);
}

} // namespace kestrel
