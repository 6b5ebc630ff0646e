#pragma once
// How the simulated platform library behaves on this machine.
#include "engine/platform/SimulatedBlobStore.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace engine {

struct SimulatedPlatformOptions {
    // Shared by every game process on the machine; empty: $VIREL_CLOUD_DIR, else a
    // "cloud" folder beside the persistent data folder.
    std::string cloudFolder;
    // Empty: the application's device id.
    std::string deviceId;

    // The profile signed in on this device; no profile is signed in when playerId is empty.
    std::string playerId = "qv-player-1";
    std::string handle = "Player One";
    std::string preferredLanguage = "en-US";
    std::string legacyGamerProfileId;    // empty: derived from the player id
    std::string legacyGamerAccessToken;  // empty: derived from the player id

    std::string sdkVersion = "4.2.0-sim";
    int threads = 2;
    // Each asynchronous answer and platform report comes after a delay drawn in this range.
    std::chrono::milliseconds minDelay{30};
    std::chrono::milliseconds maxDelay{120};
    std::uint32_t seed = 1;

    SimulatedBlobStore::Limits blobLimits;
    std::size_t maxProfileRequest = 50;
};

} // namespace engine
