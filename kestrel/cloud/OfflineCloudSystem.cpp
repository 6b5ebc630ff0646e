#include "kestrel/cloud/OfflineCloudSystem.h"

#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/SyncCloudState.h"

namespace kestrel {

void OfflineCloudSystem::Initialise() {
    if (SyncCloudState* state = _cloudService ? _cloudService->GetComponentData<SyncCloudState>() : nullptr) {
        state->SetForceOffline(true);
    }
}

void OfflineCloudSystem::PerformOperation(const CloudFileData& data, const PlatformOperation&,
                                          ResponseDelegate callback) {
    if (callback) {
        callback(ResultCode::FailureNoNetwork, CloudResponseData(data.Id));
    }
}

} // namespace kestrel
