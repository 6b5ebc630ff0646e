#pragma once
// The index of cached cloud copies (ids in conflict), with the ids whose
// conflict the provider reported and the change tag of each cached copy.
#include <map>
#include <optional>
#include <set>
#include <string>

#include "kestrel/cloud/FileStorageData.h"

namespace kestrel {

class LocalCacheData : public FileStorageData {
public:
    void AddConflictedFlag(const std::string& id) { _conflictIds.insert(id); }
    void RemoveConflictedFlag(const std::string& id) { _conflictIds.erase(id); }
    bool HasConflictedFlag(const std::string& id) const { return _conflictIds.count(id) > 0; }
    void SetRecordTag(const std::string& id, const std::string& tag) { _conflictedRecordTag[id] = tag; }
    std::optional<std::string> GetRecordTag(const std::string& id) const;

    void Clear() override;
    void RemoveId(const std::string& id) override;

private:
    std::set<std::string> _conflictIds;
    std::map<std::string, std::string> _conflictedRecordTag;
};

} // namespace kestrel
