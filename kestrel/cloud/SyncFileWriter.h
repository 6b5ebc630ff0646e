#pragma once
// Writes a save file: a 16-bit little-endian metadata length N, N bytes of
// metadata JSON (UTF-8), then the payload as given.
#include <string>

#include "kestrel/cloud/CloudFileUtils.h"
#include "kestrel/cloud/CloudMetadata.h"

namespace kestrel {

class SyncFileWriter {
public:
    static constexpr std::size_t MAX_METADATA_BYTES = 65535;

    // Stamps "TimeStamp" and "DeviceUniqueIdentifier" into the caller's record,
    // then replaces the file atomically. False (logged) with the old file left as it was.
    // *written, when given, receives the bytes of the file as written.
    static bool WriteFile(const std::string& path, CloudMetadata* metadata, const Bytes* data,
                          FileSync sync = FileSync::Durable, Bytes* written = nullptr);

    // The bytes of a save file for this record and payload; false (logged) when the
    // metadata is empty or longer than the format can hold.
    static bool Encode(const CloudMetadata& metadata, const Bytes& data, Bytes& file);
};

} // namespace kestrel
