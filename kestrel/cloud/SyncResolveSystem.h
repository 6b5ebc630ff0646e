#pragma once
// The resolve queue: hands the chosen local copy of a conflict the provider
// reported back to the provider, one id at a time.
#include <string>
#include <vector>

#include "kestrel/cloud/SyncBaseQueue.h"

namespace kestrel {

class SyncResolveSystem : public SyncBaseQueue {
public:
    using SyncBaseQueue::SyncBaseQueue;

    void Initialise() override;
    void ResolveId(const std::string& id, SyncResponse callback) { AddId(id, std::move(callback)); }
    void ResolveIds(const std::vector<std::string>& ids, SyncResponse callback) { AddIds(ids, std::move(callback)); }

protected:
    void OnQueueOperation(const std::string& id) override;

private:
    IBaseCloud* _baseCloudSystem = nullptr;
};

} // namespace kestrel
