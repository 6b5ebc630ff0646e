#include "kestrel/cloud/SyncFileWriter.h"

#include "kestrel/cloud/CloudConstant.h"
#include "kestrel/cloud/CloudDeviceInfo.h"
#include "kestrel/cloud/CloudMetadataUtil.h"
#include "kestrel/core/D.h"

namespace kestrel {

bool SyncFileWriter::Encode(const CloudMetadata& metadata, const Bytes& data, Bytes& file) {
    const Bytes header = CloudMetadataUtil::ToBytes(metadata);
    if (header.empty()) {
        D::Error("WriteFile Metadata is empty");
        return false;
    }
    // The length field has 16 bits; a longer record would wrap round and leave a file no reader can parse.
    if (header.size() > MAX_METADATA_BYTES) {
        D::Error("WriteFile mismatch byte representation of Uint16");
        return false;
    }
    const auto length = static_cast<std::uint16_t>(header.size());
    file.clear();
    file.reserve(2 + header.size() + data.size());
    file.push_back(static_cast<std::uint8_t>(length & 0xFF));
    file.push_back(static_cast<std::uint8_t>(length >> 8));
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), data.begin(), data.end());
    return true;
}

bool SyncFileWriter::WriteFile(const std::string& path, CloudMetadata* metadata, const Bytes* data, FileSync sync,
                               Bytes* written) {
    if (metadata == nullptr) {
        D::Error("WriteFile Metadata is null");
        return false;
    }
    if (data == nullptr) {
        D::Error("WriteFile Data is null");
        return false;
    }
    if (path.empty()) {
        D::Error("WriteFile Path is null");
        return false;
    }
    metadata->SetString(CloudConstant::TIME_STAMP_KEY, std::to_string(CloudMetadataUtil::UtcNowTicks()));
    metadata->SetString(CloudConstant::DEVICE_UNIQUE_ID_KEY, CloudDeviceInfo::DeviceUniqueIdentifier());
    Bytes file;
    if (!Encode(*metadata, *data, file)) {
        return false;
    }
    if (!CloudFileUtils::FileWriteBytes(path, file, sync)) {
        D::Error("WriteFile could not write", path);
        return false;
    }
    if (written) {
        *written = std::move(file);
    }
    return true;
}

} // namespace kestrel
