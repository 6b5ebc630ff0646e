#pragma once
// What the sync engine asks of a cloud provider.
#include <string>

#include "engine/core/Event.h"
#include "kestrel/cloud/CloudResponseData.h"

namespace kestrel {

class IBaseCloud {
public:
    virtual ~IBaseCloud() = default;
    virtual std::string Name() const = 0;
    virtual engine::Event<const CloudResponseData&>& conflictAction() = 0;
    virtual void Commit(const CloudFileData& data, ResponseDelegate callback) = 0;
    virtual void Fetch(const CloudFileData& data, ResponseDelegate callback) = 0;
    virtual void Delete(const CloudFileData& data, ResponseDelegate callback) = 0;
    virtual void Resolve(const CloudFileData& data, ResponseDelegate callback) = 0;
    virtual void FetchAllIds(ResponseDelegate callback) = 0;
};

} // namespace kestrel
