#include "engine/core/PoseChanges.h"

namespace engine {

std::uint64_t PoseChanges::_count = 0;

} // namespace engine
