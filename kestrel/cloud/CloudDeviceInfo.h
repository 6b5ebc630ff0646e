#pragma once
// This device's unique identifier as the cloud framework writes it into save
// metadata: the platform's identifier, "n/a" when the platform has none.
// Tests that play several devices in one process set an override.
#include <optional>
#include <string>

namespace kestrel {

class CloudDeviceInfo {
public:
    static constexpr const char* NO_DEVICE_ID = "n/a";

    static std::string DeviceUniqueIdentifier();
    // nullopt goes back to the platform's identifier.
    static void SetDeviceUniqueIdentifierOverride(std::optional<std::string> id);
};

} // namespace kestrel
