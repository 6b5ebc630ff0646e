#pragma once
// A provider's answer: platform details and the files it concerns.
#include <functional>
#include <string>
#include <vector>

#include "kestrel/cloud/CloudFileData.h"
#include "kestrel/cloud/ResultCode.h"

namespace kestrel {

class CloudResponseData {
public:
    std::string errorMessage;
    int platformResultCode = -1;
    std::string platformData;

    CloudResponseData() = default;
    explicit CloudResponseData(const std::string& id);
    CloudResponseData(const std::string& id, const std::string& filepath);
    CloudResponseData(const std::string& id, const std::string& filepath, const std::string& recordChange);

    std::vector<CloudFileData>& Filedata() { return _fileData; }
    const std::vector<CloudFileData>& Filedata() const { return _fileData; }
    void AddFileMetaData(const CloudFileData& data) { _fileData.push_back(data); }
    void AddFileMetaData(const std::string& id, const std::string& path, const std::string& changeTag) {
        _fileData.emplace_back(id, path, changeTag);
    }
    bool HasFileData() const { return !_fileData.empty(); }
    std::string FirstFileDataId() const { return _fileData.empty() ? std::string() : _fileData[0].Id; }
    std::string FirstFileDataPath() const { return _fileData.empty() ? std::string() : _fileData[0].Filepath; }
    std::string FirstFileDataChangeTag() const { return _fileData.empty() ? std::string() : _fileData[0].ChangeTag; }

    // Indented JSON of the record.
    std::string ToString() const;

private:
    std::vector<CloudFileData> _fileData;
};

using ResponseDelegate = std::function<void(ResultCode, const CloudResponseData&)>;

} // namespace kestrel
