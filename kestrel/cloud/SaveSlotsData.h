#pragma once
// The table of save slots by their first file id, in insertion order.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrel/cloud/ISystem.h"
#include "kestrel/cloud/SaveSlot.h"

namespace kestrel {

class SaveSlotsData : public IComponentData {
public:
    void Add(const std::string& id, std::shared_ptr<SaveSlot> slot);
    void Remove(const std::string& id);
    bool Contains(const std::string& id) const;
    std::shared_ptr<SaveSlot> GetSaveSlot(const std::string& id) const;
    int Count() const { return static_cast<int>(_saveSlots.size()); }
    std::vector<std::shared_ptr<SaveSlot>> ToArray() const;
    void Reset() override { _saveSlots.clear(); }

private:
    std::vector<std::pair<std::string, std::shared_ptr<SaveSlot>>> _saveSlots;
};

} // namespace kestrel
