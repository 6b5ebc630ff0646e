#include "kestrel/cloud/LocalCacheData.h"

namespace kestrel {

std::optional<std::string> LocalCacheData::GetRecordTag(const std::string& id) const {
    const auto it = _conflictedRecordTag.find(id);
    if (it == _conflictedRecordTag.end()) {
        return std::nullopt;
    }
    return it->second;
}

void LocalCacheData::Clear() {
    FileStorageData::Clear();
    _conflictIds.clear();
    _conflictedRecordTag.clear();
}

void LocalCacheData::RemoveId(const std::string& id) {
    FileStorageData::RemoveId(id);
    _conflictIds.erase(id);
    _conflictedRecordTag.erase(id);
}

} // namespace kestrel
