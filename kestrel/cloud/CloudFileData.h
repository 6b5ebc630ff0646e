#pragma once
// One file of a provider request or answer: id, local path, change tag.
#include <string>

#include "kestrel/cloud/CloudConstant.h"

namespace kestrel {

struct CloudFileData {
    std::string Id;
    std::string Filepath;
    std::string ChangeTag;

    CloudFileData() = default;
    explicit CloudFileData(std::string id) : Id(std::move(id)) {}
    CloudFileData(std::string id, std::string filepath) : Id(std::move(id)), Filepath(std::move(filepath)) {}
    CloudFileData(std::string id, std::string filepath, std::string changeTag)
        : Id(std::move(id)), Filepath(std::move(filepath)), ChangeTag(std::move(changeTag)) {}

    void Clear() {
        Id.clear();
        Filepath.clear();
        ChangeTag.clear();
    }
    static CloudFileData CreateFetchAllIds() { return CloudFileData(CloudConstant::CLOUD_SPECIAL_FETCH_ALL_KEY); }
};

} // namespace kestrel
