#include "kestrel/cloud/CloudMetadata.h"

#include "kestrel/cloud/CloudConfig.h"
#include "kestrel/cloud/CloudConstant.h"
#include "kestrel/cloud/CloudDeviceInfo.h"
#include "kestrel/cloud/CloudMetadataUtil.h"
#include "kestrel/cloud/CloudService.h"

namespace kestrel {

CloudMetadataPtr CloudMetadata::Create(std::optional<std::string> version) {
    auto metadata = std::make_shared<CloudMetadata>();
    std::string chosen = CloudConfig::META_DEFAULT_VERSION;
    if (version) {
        chosen = *version;
    } else if (Service<CloudService>::IsValid()) {
        if (const CloudConfig* config = Service<CloudService>::Instance()->GetCloudConfig()) {
            chosen = config->metaDataVersion;
        }
    }
    metadata->SetString(CloudConstant::VERSION_KEY, chosen);
    metadata->SetString(CloudConstant::TIME_STAMP_KEY, std::to_string(CloudMetadataUtil::UtcNowTicks()));
    metadata->WriteDeviceUniqueID();
    return metadata;
}

void CloudMetadata::WriteDeviceUniqueID() {
    SetString(CloudConstant::DEVICE_UNIQUE_ID_KEY, CloudDeviceInfo::DeviceUniqueIdentifier());
}

std::chrono::system_clock::time_point CloudMetadata::GetDateTime() const {
    return CloudMetadataUtil::TicksToTimePoint(CloudMetadataUtil::GetDateTimeFromMetadata(*this).value_or(0));
}

std::optional<std::string> CloudMetadata::VersionString() const {
    std::string value;
    if (_stringValues.TryGetValue(CloudConstant::VERSION_KEY, value)) {
        return value;
    }
    return std::nullopt;
}

void CloudMetadata::SetVersionString(const std::string& version) { SetString(CloudConstant::VERSION_KEY, version); }

std::string CloudMetadata::DeviceUniqueID() const {
    std::string value;
    if (_stringValues.TryGetValue(CloudConstant::DEVICE_UNIQUE_ID_KEY, value)) {
        return value;
    }
    return CloudDeviceInfo::DeviceUniqueIdentifier();
}

} // namespace kestrel
