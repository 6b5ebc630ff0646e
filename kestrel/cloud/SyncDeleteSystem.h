#pragma once
// The delete queue: asks the provider to delete ids one at a time.
#include <string>
#include <vector>

#include "kestrel/cloud/SyncBaseQueue.h"

namespace kestrel {

class SyncDeleteSystem : public SyncBaseQueue {
public:
    using SyncBaseQueue::SyncBaseQueue;

    void Initialise() override;
    void DeleteId(const std::string& id, SyncResponse callback) { AddId(id, std::move(callback)); }
    void DeleteIds(const std::vector<std::string>& ids, SyncResponse callback) { AddIds(ids, std::move(callback)); }

protected:
    void OnQueueOperation(const std::string& id) override;

private:
    IBaseCloud* _baseCloudSystem = nullptr;
};

} // namespace kestrel
