#pragma once
// An index of save files: file id to file path.
#include <map>
#include <string>
#include <vector>

#include "kestrel/cloud/ISystem.h"

namespace kestrel {

class FileStorageData : public IComponentData {
public:
    void AddFile(const std::string& id, const std::string& path) { _fileStorage[id] = path; }
    std::vector<std::string> GetIds() const;
    bool ContainsId(const std::string& id) const { return _fileStorage.find(id) != _fileStorage.end(); }
    // Empty when the id is not indexed.
    std::string GetPath(const std::string& id) const;
    virtual void Clear() { _fileStorage.clear(); }
    virtual void RemoveId(const std::string& id) { _fileStorage.erase(id); }
    void Reset() override { Clear(); }

private:
    std::map<std::string, std::string> _fileStorage;
};

} // namespace kestrel
