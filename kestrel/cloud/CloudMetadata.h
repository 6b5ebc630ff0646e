#pragma once
// The metadata record of a save file: "Version", "TimeStamp" (100 ns ticks
// since 0001-01-01 UTC) and "DeviceUniqueIdentifier", plus any key a caller sets.
#include <memory>
#include <optional>
#include <string>

#include "kestrel/cloud/ICloudMetadata.h"
#include "kestrel/cloud/KeyValueData.h"

namespace kestrel {

class CloudMetadata;
using CloudMetadataPtr = std::shared_ptr<CloudMetadata>;

class CloudMetadata : public KeyValueData, public ICloudMetadata {
public:
    // Version, TimeStamp and DeviceUniqueIdentifier, in that order. Without a version:
    // the configuration's metaDataVersion when the service exists, else "1.0".
    static CloudMetadataPtr Create(std::optional<std::string> version = std::nullopt);

    void WriteDeviceUniqueID();

    int GetInt(const std::string& id, int defaultValue) const override { return KeyValueData::GetInt(id, defaultValue); }
    float GetFloat(const std::string& id, float defaultValue) const override {
        return KeyValueData::GetFloat(id, defaultValue);
    }
    std::string GetString(const std::string& id, const std::string& defaultValue) const override {
        return KeyValueData::GetString(id, defaultValue);
    }
    bool ContainsKey(const std::string& id) const override { return KeyValueData::ContainsKey(id); }
    void SetInt(const std::string& id, int value) override { KeyValueData::SetInt(id, value); }
    void SetFloat(const std::string& id, float value) override { KeyValueData::SetFloat(id, value); }
    void SetString(const std::string& id, const std::string& value) override { KeyValueData::SetString(id, value); }
    void DeleteKey(const std::string& id) override { KeyValueData::DeleteKey(id); }

    std::chrono::system_clock::time_point GetDateTime() const override;
    std::optional<std::string> VersionString() const override;
    void SetVersionString(const std::string& version) override;
    std::string DeviceUniqueID() const override;
};

} // namespace kestrel
