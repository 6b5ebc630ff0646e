#pragma once
// One file id of a save slot with the metadata last seen for it.
#include "kestrel/cloud/ISaveSlot.h"

namespace kestrel {

class SaveSlotId : public ISaveSlotId {
public:
    explicit SaveSlotId(std::string id) : _id(std::move(id)) {}

    const std::string& Id() const override { return _id; }
    CloudMetadataPtr Metadata() const override { return _metadata; }
    void SetMetadata(CloudMetadataPtr metadata) override { _metadata = std::move(metadata); }
    bool IsEmpty() const override { return _metadata == nullptr; }
    std::string Path() const override;

private:
    std::string _id;
    CloudMetadataPtr _metadata;
};

} // namespace kestrel
