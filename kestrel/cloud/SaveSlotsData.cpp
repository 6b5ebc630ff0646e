#include "kestrel/cloud/SaveSlotsData.h"

#include <algorithm>

namespace kestrel {

void SaveSlotsData::Add(const std::string& id, std::shared_ptr<SaveSlot> slot) {
    for (auto& entry : _saveSlots) {
        if (entry.first == id) {
            entry.second = std::move(slot);
            return;
        }
    }
    _saveSlots.emplace_back(id, std::move(slot));
}

void SaveSlotsData::Remove(const std::string& id) {
    std::erase_if(_saveSlots, [&](const auto& entry) { return entry.first == id; });
}

bool SaveSlotsData::Contains(const std::string& id) const { return GetSaveSlot(id) != nullptr; }

std::shared_ptr<SaveSlot> SaveSlotsData::GetSaveSlot(const std::string& id) const {
    for (const auto& entry : _saveSlots) {
        if (entry.first == id) {
            return entry.second;
        }
    }
    return nullptr;
}

std::vector<std::shared_ptr<SaveSlot>> SaveSlotsData::ToArray() const {
    std::vector<std::shared_ptr<SaveSlot>> slots;
    slots.reserve(_saveSlots.size());
    for (const auto& entry : _saveSlots) {
        slots.push_back(entry.second);
    }
    return slots;
}

} // namespace kestrel
