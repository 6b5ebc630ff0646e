#pragma once
// The platform configuration of an offline build.
#include "kestrel/cloud/BaseCloudConfig.h"

namespace kestrel {

class OfflineConfig : public BaseCloudConfig {
public:
    std::shared_ptr<BaseCloudSystem> CreateCloudServiceProvider() override;
    std::shared_ptr<AccountSystem> CreateAccountSystem() override;
    std::string InspectorTitle() const override {
        return "Use this if you want Kestrel Cloud functionality but save to offline only.";
    }
};

} // namespace kestrel
