#include "kestrel/cloud/CloudMetadataUtil.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <ctime>

#include "kestrel/cloud/CloudConstant.h"

namespace kestrel {

Bytes CloudMetadataUtil::ToBytes(const CloudMetadata& metadata) {
    const std::string text = ToJson(metadata);
    return Bytes(text.begin(), text.end());
}

std::string CloudMetadataUtil::ToJson(const CloudMetadata& metadata) {
    return engine::DumpJson(metadata.ToJsonValue());
}

std::string CloudMetadataUtil::ToJsonPretty(const CloudMetadata& metadata) {
    return engine::DumpJson(metadata.ToJsonValue(), true);
}

std::string CloudMetadataUtil::FromBytes(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

CloudMetadataPtr CloudMetadataUtil::FromJson(const std::string& text) {
    if (text.empty()) {
        return nullptr;
    }
    const std::optional<engine::Json> parsed = engine::ParseJson(text);
    if (!parsed) {
        return nullptr;
    }
    auto metadata = std::make_shared<CloudMetadata>();
    if (!metadata->ReadJsonValue(*parsed)) {
        return nullptr;
    }
    return metadata;
}

CloudMetadataPtr CloudMetadataUtil::FromBytesToCloudMetadata(const Bytes& bytes) { return FromJson(FromBytes(bytes)); }

std::optional<std::int64_t> CloudMetadataUtil::GetDateTimeFromMetadata(const ICloudMetadata& metadata) {
    if (!metadata.ContainsKey(CloudConstant::TIME_STAMP_KEY)) {
        return std::nullopt;
    }
    const std::string text = metadata.GetString(CloudConstant::TIME_STAMP_KEY, std::string());
    std::int64_t ticks = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return ticks;
}

std::string CloudMetadataUtil::GetLocalTimeFromMetadata(const ICloudMetadata& metadata) {
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(TicksToTimePoint(GetDateTimeFromMetadata(metadata).value_or(0)));
    std::tm local{};
    if (::localtime_r(&seconds, &local) == nullptr) {
        return std::string();
    }
    char buffer[128];
    const std::size_t written = std::strftime(buffer, sizeof buffer, "%c", &local);
    return std::string(buffer, written);
}

std::int64_t CloudMetadataUtil::UtcNowTicks() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return UNIX_EPOCH_TICKS + std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
}

std::chrono::system_clock::time_point CloudMetadataUtil::TicksToTimePoint(std::int64_t ticks) {
    // Ticks before 1677 or after 2262 do not fit a nanosecond clock; microseconds do.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1000;
    const std::int64_t micros = std::clamp<std::int64_t>(ticks / 10 - UNIX_EPOCH_TICKS / 10, -limit, limit);
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::microseconds(micros)));
}

} // namespace kestrel
