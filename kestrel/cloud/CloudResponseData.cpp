#include "kestrel/cloud/CloudResponseData.h"

#include "engine/io/Json.h"

namespace kestrel {

CloudResponseData::CloudResponseData(const std::string& id) { _fileData.emplace_back(id); }

CloudResponseData::CloudResponseData(const std::string& id, const std::string& filepath) {
    _fileData.emplace_back(id, filepath);
}

CloudResponseData::CloudResponseData(const std::string& id, const std::string& filepath,
                                     const std::string& recordChange) {
    _fileData.emplace_back(id, filepath, recordChange);
}

std::string CloudResponseData::ToString() const {
    engine::Json files = engine::Json::array();
    for (const CloudFileData& file : _fileData) {
        files.push_back({{"Id", file.Id}, {"Filepath", file.Filepath}, {"ChangeTag", file.ChangeTag}});
    }
    engine::Json out = engine::Json::object();
    out["errorMessage"] = errorMessage;
    out["platformResultCode"] = platformResultCode;
    out["platformData"] = platformData;
    out["_fileData"] = std::move(files);
    return engine::DumpJson(out, true);
}

} // namespace kestrel
