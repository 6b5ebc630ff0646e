#include "kestrel/cloud/SyncFileReader.h"

#include <fstream>

#include "kestrel/cloud/CloudMetadataUtil.h"
#include "kestrel/core/D.h"

namespace kestrel {

namespace {

CloudMetadataPtr ParseBlock(const std::uint8_t* begin, std::size_t size) {
    return CloudMetadataUtil::FromBytesToCloudMetadata(Bytes(begin, begin + size));
}

} // namespace

bool SyncFileReader::Decode(const Bytes& file, CloudMetadataPtr& metadata, std::size_t* payloadOffset) {
    metadata.reset();
    if (file.size() < 2) {
        return false;
    }
    const std::size_t length = static_cast<std::size_t>(file[0]) | (static_cast<std::size_t>(file[1]) << 8);
    if (length > file.size() - 2) {
        return false;
    }
    metadata = ParseBlock(file.data() + 2, length);
    if (!metadata) {
        return false;
    }
    if (payloadOffset) {
        *payloadOffset = 2 + length;
    }
    return true;
}

bool SyncFileReader::ReadFile(const std::string& path, CloudMetadataPtr& metadata, Bytes& data) {
    metadata.reset();
    data.clear();
    if (path.empty()) {
        D::Error("WriteFile Path is null");
        return false;
    }
    Bytes file;
    if (!CloudFileUtils::FileReadBytes(path, file)) {
        return false;
    }
    std::size_t offset = 0;
    if (!Decode(file, metadata, &offset)) {
        D::Error("ReadFile unreadable save file", path);
        return false;
    }
    data.assign(file.begin() + static_cast<std::ptrdiff_t>(offset), file.end());
    return true;
}

bool SyncFileReader::ReadFileMetadata(const std::string& path, CloudMetadataPtr& metadata) {
    metadata.reset();
    if (path.empty()) {
        D::Error("WriteFile Path is null");
        return false;
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return false;
    }
    if (!ReadFileMetadataFromStream(stream, metadata)) {
        D::Error("ReadFile unreadable save file", path);
        return false;
    }
    return true;
}

bool SyncFileReader::ReadFileMetadataFromStream(std::istream& stream, CloudMetadataPtr& metadata) {
    metadata.reset();
    std::uint8_t prefix[2];
    if (!stream.read(reinterpret_cast<char*>(prefix), 2)) {
        return false;
    }
    const std::size_t length = static_cast<std::size_t>(prefix[0]) | (static_cast<std::size_t>(prefix[1]) << 8);
    Bytes block(length);
    if (length > 0 && !stream.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(length))) {
        return false;
    }
    metadata = ParseBlock(block.data(), block.size());
    return metadata != nullptr;
}

} // namespace kestrel
