#pragma once
// Reads save files. A file is valid when its metadata block lies wholly inside
// it and parses as a metadata record; anything else reads as unreadable, never
// as an empty save.
#include <istream>
#include <string>

#include "kestrel/cloud/CloudFileUtils.h"
#include "kestrel/cloud/CloudMetadata.h"

namespace kestrel {

class SyncFileReader {
public:
    static bool ReadFile(const std::string& path, CloudMetadataPtr& metadata, Bytes& data);
    static bool ReadFileMetadata(const std::string& path, CloudMetadataPtr& metadata);
    static bool ReadFileMetadataFromStream(std::istream& stream, CloudMetadataPtr& metadata);

    // The same rules over bytes already in memory; the payload starts at *payloadOffset.
    static bool Decode(const Bytes& file, CloudMetadataPtr& metadata, std::size_t* payloadOffset);
};

} // namespace kestrel
