#include "kestrel/cloud/SaveSlot.h"

#include "kestrel/cloud/SaveSlotId.h"

namespace kestrel {

bool SaveSlot::IsEmpty() const { return _ids.empty() || _ids.front()->IsEmpty(); }

CloudMetadataPtr SaveSlot::FirstMetadata() const { return _ids.empty() ? nullptr : _ids.front()->Metadata(); }

void SaveSlot::SetFirstMetadata(CloudMetadataPtr metadata) {
    if (!_ids.empty()) {
        _ids.front()->SetMetadata(std::move(metadata));
    }
}

void SaveSlot::Reset() {
    for (const auto& id : _ids) {
        id->SetMetadata(nullptr);
    }
}

bool SaveSlot::ResetWithIndex(int index) {
    if (index < 0 || index >= Count()) {
        return false;
    }
    _ids[static_cast<std::size_t>(index)]->SetMetadata(nullptr);
    return true;
}

ISaveSlotId* SaveSlot::AddSaveSlotId(const std::string& id) {
    _ids.push_back(std::make_shared<SaveSlotId>(id));
    return _ids.back().get();
}

std::vector<std::string> SaveSlot::ToStringIds() const {
    std::vector<std::string> ids;
    ids.reserve(_ids.size());
    for (const auto& id : _ids) {
        ids.push_back(id->Id());
    }
    return ids;
}

} // namespace kestrel
