#include "kestrel/cloud/CloudDeviceInfo.h"

#include <mutex>

#include "engine/io/Application.h"

namespace kestrel {

namespace {

std::mutex g_mutex;
std::optional<std::string> g_override;

} // namespace

std::string CloudDeviceInfo::DeviceUniqueIdentifier() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_override) {
            return *g_override;
        }
    }
    std::string id = engine::Application::deviceUniqueIdentifier();
    return id.empty() ? std::string(NO_DEVICE_ID) : id;
}

void CloudDeviceInfo::SetDeviceUniqueIdentifierOverride(std::optional<std::string> id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_override = std::move(id);
}

} // namespace kestrel
