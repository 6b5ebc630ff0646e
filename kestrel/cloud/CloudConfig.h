#pragma once
// The cloud-save configuration asset. Its defaults are those of a new asset;
// the values a build plays with are designer data ("Kestrel Cloud Config").
#include <memory>
#include <string>

#include "engine/io/Json.h"
#include "kestrel/cloud/BaseCloudConfig.h"
#include "kestrel/cloud/ISystem.h"

namespace kestrel {

class CloudConfig : public IComponentData {
public:
    static constexpr const char* RESOURCE_NAME = "Kestrel Cloud Config";
    static constexpr const char* META_DEFAULT_VERSION = "1.0";

    std::shared_ptr<BaseCloudConfig> platformConfig;
    std::string SaveFileExtension = "sav";
    int defaultSaveSlotsSize = 6;
    int numberOfIdsPerSlot = 1;
    bool _showLogs = true;
    std::string metaDataVersion = "1.0";

    bool useSafeCommit() const { return _useSafeCommit; }
    void SetUseSafeCommit(bool value) { _useSafeCommit = value; }
    bool checkDeviceUniqueId() const { return _checkDeviceUniqueId; }
    void SetCheckDeviceUniqueId(bool value) { _checkDeviceUniqueId = value; }

    int maxUploadLimit = 1;

    std::shared_ptr<BaseCloudSystem> CreateCloudServiceProvider();
    std::shared_ptr<AccountSystem> CreateAccountSystem();
    void Reset() override {}

    // Mirrors the log switch into CloudLog, as loading or editing the asset does.
    void SetCloudLog(bool show);

    // The asset from designer JSON; fields it does not name keep their defaults.
    // A platform type nobody registered leaves platformConfig empty (logged).
    static std::shared_ptr<CloudConfig> FromJson(const engine::Json& json);
    // The asset in the resources, or null when there is none.
    static std::shared_ptr<CloudConfig> LoadFromResources();

private:
    bool _useSafeCommit = false;
    bool _checkDeviceUniqueId = false;
};

} // namespace kestrel
