#pragma once
// The platform's error codes, grouped by feature; the platform sends the same numbers.
#include <cstdint>

namespace quorvia {

struct ErrorCodes {
    struct Common {
        static constexpr std::int32_t Internal = -1;
        static constexpr std::int32_t PlatformNotInitialized = -2;
        static constexpr std::int32_t PlayerNotSelected = -3;
        static constexpr std::int32_t InterruptedByPlayerSwitch = -4;
        static constexpr std::int32_t DiskAccess = -5;
        static constexpr std::int32_t Timeout = -6;
        static constexpr std::int32_t Network = -7;
        static constexpr std::int32_t ServiceUnavailable = -8;
        static constexpr std::int32_t NotSupported = -9;
    };
    struct BlobStore {
        static constexpr std::int32_t BlobNameNotFound = -1001;
        static constexpr std::int32_t BlobLimitExceeded = -1002;
        static constexpr std::int32_t BlobSizeLimitExceeded = -1003;
        static constexpr std::int32_t BlobNameInvalid = -1004;
    };
    struct Profiles {
        static constexpr std::int32_t ProfileRequestLimitExceeded = -2001;
        static constexpr std::int32_t ProfileNotFound = -2002;
        static constexpr std::int32_t ProfileUnavailable = -2003;
        static constexpr std::int32_t PreferredLanguageInvalid = -2004;
    };
    struct Stats {
        static constexpr std::int32_t StatNameNotFound = -3001;
        static constexpr std::int32_t StatValueNotFound = -3002;
        static constexpr std::int32_t StatArchived = -3003;
    };
    struct Leaderboards {
        static constexpr std::int32_t LeaderboardNotFound = -4001;
        static constexpr std::int32_t LeaderboardNameInvalid = -4002;
        static constexpr std::int32_t LeaderboardPlayerEntryNotFound = -4003;
    };
    struct Achievements {
        static constexpr std::int32_t AchievementNotFound = -5001;
        static constexpr std::int32_t AchievementArchived = -5002;
    };
};

} // namespace quorvia
