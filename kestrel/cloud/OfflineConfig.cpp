#include "kestrel/cloud/OfflineConfig.h"

#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/OfflineAccountSystem.h"
#include "kestrel/cloud/OfflineCloudSystem.h"

namespace kestrel {

KESTREL_REGISTER_CLOUD_PLATFORM(OfflineConfig);

std::shared_ptr<BaseCloudSystem> OfflineConfig::CreateCloudServiceProvider() {
    return std::make_shared<OfflineCloudSystem>(CloudService::Registered());
}

std::shared_ptr<AccountSystem> OfflineConfig::CreateAccountSystem() {
    return std::make_shared<OfflineAccountSystem>(CloudService::Registered());
}

} // namespace kestrel
