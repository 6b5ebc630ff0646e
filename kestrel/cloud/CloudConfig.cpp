#include "kestrel/cloud/CloudConfig.h"

#include "engine/io/Resources.h"
#include "kestrel/cloud/AccountSystem.h"
#include "kestrel/cloud/BaseCloudSystem.h"
#include "kestrel/cloud/CloudLog.h"
#include "kestrel/core/D.h"

namespace kestrel {

namespace {

template <typename T>
void ReadValue(const engine::Json& json, const char* key, T& field) {
    const auto it = json.find(key);
    if (it == json.end()) {
        return;
    }
    std::string error;
    T value = field;
    if (engine::FromJsonValueOverwrite(*it, value, &error)) {
        field = value;
    } else {
        D::Error("Kestrel Cloud Config:", key, error);
    }
}

} // namespace

std::shared_ptr<BaseCloudSystem> CloudConfig::CreateCloudServiceProvider() {
    return platformConfig ? platformConfig->CreateCloudServiceProvider() : nullptr;
}

std::shared_ptr<AccountSystem> CloudConfig::CreateAccountSystem() {
    return platformConfig ? platformConfig->CreateAccountSystem() : nullptr;
}

void CloudConfig::SetCloudLog(bool show) {
    _showLogs = show;
    CloudLog::showLogs = show;
}

std::shared_ptr<CloudConfig> CloudConfig::FromJson(const engine::Json& json) {
    auto config = std::make_shared<CloudConfig>();
    if (!json.is_object()) {
        D::Error("Kestrel Cloud Config: not a record; using the defaults");
        return config;
    }
    ReadValue(json, "SaveFileExtension", config->SaveFileExtension);
    ReadValue(json, "defaultSaveSlotsSize", config->defaultSaveSlotsSize);
    ReadValue(json, "numberOfIdsPerSlot", config->numberOfIdsPerSlot);
    ReadValue(json, "_showLogs", config->_showLogs);
    ReadValue(json, "metaDataVersion", config->metaDataVersion);
    ReadValue(json, "useSafeCommit", config->_useSafeCommit);
    ReadValue(json, "checkDeviceUniqueId", config->_checkDeviceUniqueId);
    ReadValue(json, "maxUploadLimit", config->maxUploadLimit);
    if (config->numberOfIdsPerSlot < 1) {
        D::Error("Kestrel Cloud Config: numberOfIdsPerSlot must be at least 1; using 1");
        config->numberOfIdsPerSlot = 1;
    }
    if (config->maxUploadLimit < 1) {
        D::Error("Kestrel Cloud Config: maxUploadLimit must be at least 1; using 1");
        config->maxUploadLimit = 1;
    }
    const auto platform = json.find("platformConfig");
    if (platform != json.end() && platform->is_object()) {
        const auto type = platform->find("type");
        if (type != platform->end() && type->is_string()) {
            config->platformConfig = BaseCloudConfig::Create(type->get<std::string>());
            if (config->platformConfig) {
                config->platformConfig->ReadFields(*platform);
            }
        } else {
            D::Error("Kestrel Cloud Config: platformConfig names no type");
        }
    }
    CloudLog::showLogs = config->_showLogs;
    return config;
}

std::shared_ptr<CloudConfig> CloudConfig::LoadFromResources() {
    const std::optional<engine::Json> json = engine::Resources::LoadJson(RESOURCE_NAME);
    if (!json) {
        return nullptr;
    }
    return FromJson(*json);
}

} // namespace kestrel
