#pragma once
// Player identity records of the platform's look-up shape.
#include <map>
#include <string>

namespace quorvia {

struct PlayerIdentity {
    std::string playerId;
    std::string handle;
};

enum class PlayerIdentityStatus { Ok = 0, NotFound = 1, Unavailable = 2 };

struct PlayerIdentityResult {
    PlayerIdentityStatus status = PlayerIdentityStatus::Ok;
    PlayerIdentity playerIdentity;
};

enum class RequestStatus { Ok = 0, ErrorUnknown = -1, ErrorLimitExceeded = -2001, ErrorNetwork = -7, ErrorPlatformNotInitialized = -2 };

struct GetPlayerIdentitiesResult {
    RequestStatus status = RequestStatus::Ok;
    std::string description;
    std::map<std::string, PlayerIdentityResult> identities;
};

} // namespace quorvia
