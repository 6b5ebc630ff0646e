#pragma once
// The simulated platform for development: a cloud kept in the account folder
// with delayed, sometimes failing or conflicting answers, and test accounts.
#include "kestrel/cloud/BaseCloudConfig.h"

namespace kestrel {

class EditorConfig : public BaseCloudConfig {
public:
    float failProbability = 0.1f;
    float conflictProbability = 0.05f;

    std::shared_ptr<BaseCloudSystem> CreateCloudServiceProvider() override;
    std::shared_ptr<AccountSystem> CreateAccountSystem() override;
    std::string InspectorTitle() const override { return "Simulated cloud for development and tests."; }
    void ReadFields(const engine::Json& json) override;
};

} // namespace kestrel
