#pragma once
// Conversions of the metadata record to and from its stored forms, and the
// tick clock of the "TimeStamp" key.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kestrel/cloud/CloudMetadata.h"

namespace kestrel {

using Bytes = std::vector<std::uint8_t>;

class CloudMetadataUtil {
public:
    // 100 ns ticks from 0001-01-01 00:00:00 UTC to the Unix epoch.
    static constexpr std::int64_t UNIX_EPOCH_TICKS = 621355968000000000LL;

    static Bytes ToBytes(const CloudMetadata& metadata);
    static std::string ToJson(const CloudMetadata& metadata);
    static std::string ToJsonPretty(const CloudMetadata& metadata);
    static std::string FromBytes(const Bytes& bytes);
    // Null for empty text, text that does not parse, or a record whose members do not fit.
    static CloudMetadataPtr FromJson(const std::string& text);
    static CloudMetadataPtr FromBytesToCloudMetadata(const Bytes& bytes);
    // The "TimeStamp" ticks; nullopt when the key is missing or not a 64-bit integer.
    static std::optional<std::int64_t> GetDateTimeFromMetadata(const ICloudMetadata& metadata);
    // That instant in local time, in the device's default date and time form.
    static std::string GetLocalTimeFromMetadata(const ICloudMetadata& metadata);

    static std::int64_t UtcNowTicks();
    static std::chrono::system_clock::time_point TicksToTimePoint(std::int64_t ticks);
};

} // namespace kestrel
