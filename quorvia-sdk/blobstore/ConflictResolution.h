#pragma once
// Sent to the platform as this integer.
namespace quorvia {

enum class ConflictResolution { KeepLocal = 0, KeepRemote = 1 };

const char* ConflictResolutionName(ConflictResolution resolution);

} // namespace quorvia
