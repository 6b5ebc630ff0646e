#include "quorvia-sdk/QvLog.h"

#include "engine/core/Debug.h"

namespace quorvia {

void QvLog::Log(std::string_view message) { engine::Debug::Log(message); }

} // namespace quorvia
