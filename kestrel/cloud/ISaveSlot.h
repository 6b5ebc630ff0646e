#pragma once
// A save slot and its file ids as the game sees them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kestrel/cloud/CloudMetadata.h"

namespace kestrel {

class ISaveSlotId {
public:
    virtual ~ISaveSlotId() = default;
    virtual const std::string& Id() const = 0;
    // The file's metadata as last loaded or saved; null when none.
    virtual CloudMetadataPtr Metadata() const = 0;
    virtual void SetMetadata(CloudMetadataPtr metadata) = 0;
    virtual bool IsEmpty() const = 0;
    // The local file path when the service exists and the id is indexed, else empty.
    virtual std::string Path() const = 0;
};

class ISaveSlot {
public:
    virtual ~ISaveSlot() = default;
    virtual bool IsEmpty() const = 0;
    virtual const std::vector<std::shared_ptr<ISaveSlotId>>& Ids() const = 0;
    virtual ISaveSlotId* FirstId() const = 0;
    virtual CloudMetadataPtr FirstMetadata() const = 0;
    virtual void SetFirstMetadata(CloudMetadataPtr metadata) = 0;
    virtual int Count() const = 0;
};

} // namespace kestrel
