#include "kestrel/cloud/SyncDeleteSystem.h"

#include "kestrel/cloud/BaseCloudSystem.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/LocalStorageData.h"

namespace kestrel {

void SyncDeleteSystem::Initialise() {
    SyncBaseQueue::Initialise();
    _baseCloudSystem = _baseCloud;
}

void SyncDeleteSystem::OnQueueOperation(const std::string& id) {
    const auto finish = Terminator(id);
    if (_baseCloudSystem == nullptr) {
        finish(ResultCode::Failure);
        return;
    }
    const LocalStorageData* local = _service ? _service->GetComponentData<LocalStorageData>() : nullptr;
    const std::string path = local ? local->GetPath(id) : std::string();
    _baseCloudSystem->Delete(CloudFileData(id, path),
                             [finish](ResultCode code, const CloudResponseData&) { finish(code); });
}

} // namespace kestrel
