#include "kestrel/cloud/SaveSlotId.h"

#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/LocalStorageData.h"

namespace kestrel {

std::string SaveSlotId::Path() const {
    const CloudService* service = CloudService::Registered();
    const LocalStorageData* local = service ? service->GetComponentData<LocalStorageData>() : nullptr;
    return local ? local->GetPath(_id) : std::string();
}

} // namespace kestrel
