#include "kestrel/cloud/SyncResolveSystem.h"

#include "kestrel/cloud/BaseCloudSystem.h"
#include "kestrel/cloud/CloudPreferences.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/SyncFileOperationSystem.h"

namespace kestrel {

void SyncResolveSystem::Initialise() {
    SyncBaseQueue::Initialise();
    _baseCloudSystem = _baseCloud;
}

void SyncResolveSystem::OnQueueOperation(const std::string& id) {
    const auto finish = Terminator(id);
    SyncFileOperationSystem* files = _service ? _service->GetSystem<SyncFileOperationSystem>() : nullptr;
    const std::string path = files ? files->CheckedLocalPathForUpload(id) : std::string();
    if (path.empty() || _baseCloudSystem == nullptr) {
        finish(ResultCode::Failure);
        return;
    }
    const unsigned generation = Generation();
    _baseCloudSystem->Resolve(CloudFileData(id, path),
                              [this, id, generation, finish](ResultCode code, const CloudResponseData& data) {
                                  if (IsCurrent(generation) && code == ResultCode::Success) {
                                      if (auto* preferences = _service->GetComponentData<CloudPreferences>()) {
                                          preferences->SetChangeTag(id, data.FirstFileDataChangeTag());
                                      }
                                  }
                                  finish(code);
                              });
}

} // namespace kestrel
