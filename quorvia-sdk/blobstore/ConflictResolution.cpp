#include "quorvia-sdk/blobstore/ConflictResolution.h"

namespace quorvia {

const char* ConflictResolutionName(ConflictResolution resolution) {
    switch (resolution) {
    case ConflictResolution::KeepLocal: return "KeepLocal";
    case ConflictResolution::KeepRemote: return "KeepRemote";
    }
    return "Unknown";
}

} // namespace quorvia
