#include "kestrel/cloud/FileStorageData.h"

namespace kestrel {

std::vector<std::string> FileStorageData::GetIds() const {
    std::vector<std::string> ids;
    ids.reserve(_fileStorage.size());
    for (const auto& [id, path] : _fileStorage) {
        ids.push_back(id);
    }
    return ids;
}

std::string FileStorageData::GetPath(const std::string& id) const {
    const auto it = _fileStorage.find(id);
    return it == _fileStorage.end() ? std::string() : it->second;
}

} // namespace kestrel
