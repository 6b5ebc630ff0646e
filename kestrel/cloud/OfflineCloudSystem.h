#pragma once
// The provider of an offline build: it holds every request back, so saves,
// deletes and syncs complete locally.
#include "kestrel/cloud/BaseCloudSystem.h"

namespace kestrel {

class OfflineCloudSystem : public BaseCloudSystem, public IInitialiseSystem {
public:
    using BaseCloudSystem::BaseCloudSystem;

    std::string Name() const override { return "OfflineCloudSystem"; }
    void Initialise() override;
    void Reset() override {}

protected:
    void PerformFetch(const CloudFileData&, ResponseDelegate) override {}
    void PerformCommit(const CloudFileData&, ResponseDelegate) override {}
    void PerformDelete(const CloudFileData&, ResponseDelegate) override {}
    void PerformResolve(const CloudFileData&, ResponseDelegate) override {}
    void PerformFetchAllIds(const CloudFileData&, ResponseDelegate) override {}
    // Nothing is sent; a direct call is still answered, so no caller waits for ever.
    void PerformOperation(const CloudFileData& data, const PlatformOperation& platformOperation,
                          ResponseDelegate callback) override;
};

} // namespace kestrel
