#pragma once
// The operations a provider is carrying out, one per file id.
#include <map>
#include <string>

#include "kestrel/cloud/CloudFileData.h"
#include "kestrel/cloud/ISystem.h"

namespace kestrel {

class Requests : public IComponentData {
public:
    bool HasRequest(const std::string& id) const { return _requests.find(id) != _requests.end(); }
    void Add(const CloudFileData& data) { _requests[data.Id] = data; }
    void Remove(const CloudFileData& data) { _requests.erase(data.Id); }
    void Remove(const std::string& id) { _requests.erase(id); }
    std::size_t Count() const { return _requests.size(); }
    void Reset() override { _requests.clear(); }

private:
    std::map<std::string, CloudFileData> _requests;
};

} // namespace kestrel
