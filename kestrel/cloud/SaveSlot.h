#pragma once
// A save slot: an ordered list of file ids, identified by its first.
#include <memory>
#include <string>
#include <vector>

#include "kestrel/cloud/ISaveSlot.h"
#include "kestrel/cloud/ISystem.h"

namespace kestrel {

class SaveSlot : public ISaveSlot, public IReset {
public:
    bool IsEmpty() const override;
    const std::vector<std::shared_ptr<ISaveSlotId>>& Ids() const override { return _ids; }
    ISaveSlotId* FirstId() const override { return _ids.empty() ? nullptr : _ids.front().get(); }
    CloudMetadataPtr FirstMetadata() const override;
    void SetFirstMetadata(CloudMetadataPtr metadata) override;
    int Count() const override { return static_cast<int>(_ids.size()); }

    void Reset() override;
    // False for an index outside the slot.
    bool ResetWithIndex(int index);
    ISaveSlotId* AddSaveSlotId(const std::string& id);
    std::vector<std::string> ToStringIds() const;

private:
    std::vector<std::shared_ptr<ISaveSlotId>> _ids;
};

} // namespace kestrel
