#include "kestrel/cloud/BaseCloudConfig.h"

#include <map>
#include <mutex>

#include "kestrel/core/D.h"

namespace kestrel {

namespace {

std::map<std::string, BaseCloudConfig::Factory, std::less<>>& Registry() {
    static std::map<std::string, BaseCloudConfig::Factory, std::less<>> registry;
    return registry;
}

} // namespace

bool BaseCloudConfig::RegisterType(const std::string& name, Factory factory) {
    Registry()[name] = std::move(factory);
    return true;
}

std::shared_ptr<BaseCloudConfig> BaseCloudConfig::Create(const std::string& name) {
    const auto it = Registry().find(name);
    if (it == Registry().end()) {
        D::Error("Cloud platform configuration is unknown:", name);
        return nullptr;
    }
    return it->second();
}

} // namespace kestrel
