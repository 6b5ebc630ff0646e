#include "kestrel/cloud/Components.h"

namespace kestrel {

void Components::Reset() {
    for (const std::type_index& type : _order) {
        const auto it = _table.find(type);
        if (it != _table.end() && it->second) {
            it->second->Reset();
        }
    }
}

} // namespace kestrel
