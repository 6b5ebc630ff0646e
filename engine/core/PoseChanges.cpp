#include "engine/core/PoseChanges.h"

namespace engine {

std::uint64_t PoseChanges::_count = 0;
std::uint64_t PoseChanges::_hierarchyCount = 0;

} // namespace engine
