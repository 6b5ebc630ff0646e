#pragma once
// The platform configuration of this edition: cloud copies live in the
// platform's blob store and the signed-in profile is the account.
#include <vector>

#include "kestrel/cloud/BaseCloudConfig.h"
#include "kestrel/quorvia/QuorviaEditorProfile.h"

namespace kestrel {

class QuorviaConfig : public BaseCloudConfig {
public:
    QuorviaConfig();

    std::vector<QuorviaEditorProfile> editorQuorviaProfiles;
    // The account id is the profile's legacy gamer profile id instead of its player id.
    bool useObsoleteGamerProfileId = false;

    std::shared_ptr<BaseCloudSystem> CreateCloudServiceProvider() override;
    std::shared_ptr<AccountSystem> CreateAccountSystem() override;
    std::string InspectorTitle() const override { return "Quorvia Cloud Save"; }
    void ReadFields(const engine::Json& json) override;
};

} // namespace kestrel
