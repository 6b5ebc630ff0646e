#include "quorvia-sdk/ErrorCodeStrings.h"

#include "quorvia-sdk/ErrorCodes.h"

namespace quorvia {

std::string ErrorCodeStrings::GetErrorString(const std::optional<QuorviaError>& error) {
    return error ? GetErrorString(error->code) : "Ok";
}

std::string ErrorCodeStrings::GetErrorString(std::int32_t code) {
    switch (code) {
    case ErrorCodes::Common::Internal: return "ErrorCommonInternal";
    case ErrorCodes::Common::PlatformNotInitialized: return "ErrorCommonPlatformNotInitialized";
    case ErrorCodes::Common::PlayerNotSelected: return "ErrorCommonPlayerNotSelected";
    case ErrorCodes::Common::InterruptedByPlayerSwitch: return "ErrorCommonInterruptedByPlayerSwitch";
    case ErrorCodes::Common::DiskAccess: return "ErrorCommonDiskAccess";
    case ErrorCodes::Common::Timeout: return "ErrorCommonTimeout";
    case ErrorCodes::Common::Network: return "ErrorCommonNetwork";
    case ErrorCodes::Common::ServiceUnavailable: return "ErrorCommonServiceUnavailable";
    case ErrorCodes::BlobStore::BlobNameNotFound: return "ErrorBlobStoreBlobNameNotFound";
    case ErrorCodes::BlobStore::BlobLimitExceeded: return "ErrorBlobStoreBlobLimitExceeded";
    case ErrorCodes::BlobStore::BlobSizeLimitExceeded: return "ErrorBlobStoreBlobSizeLimitExceeded";
    case ErrorCodes::BlobStore::BlobNameInvalid: return "ErrorBlobStoreBlobNameInvalid";
    case ErrorCodes::Profiles::ProfileRequestLimitExceeded: return "ErrorProfilesProfileRequestLimitExceeded";
    case ErrorCodes::Profiles::ProfileNotFound: return "ErrorProfilesProfileNotFound";
    case ErrorCodes::Profiles::ProfileUnavailable: return "ErrorProfilesProfileUnavailable";
    case ErrorCodes::Profiles::PreferredLanguageInvalid: return "ErrorProfilesPreferredLanguageInvalid";
    case ErrorCodes::Stats::StatNameNotFound: return "ErrorStatsStatNameNotFound";
    case ErrorCodes::Stats::StatValueNotFound: return "ErrorStatsStatValueNotFound";
    case ErrorCodes::Stats::StatArchived: return "ErrorStatsStatArchived";
    case ErrorCodes::Leaderboards::LeaderboardNotFound: return "ErrorLeaderboardsLeaderboardNotFound";
    case ErrorCodes::Leaderboards::LeaderboardNameInvalid: return "ErrorLeaderboardsLeaderboardNameInvalid";
    case ErrorCodes::Leaderboards::LeaderboardPlayerEntryNotFound: return "ErrorLeaderboardsLeaderboardPlayerEntryNotFound";
    case ErrorCodes::Achievements::AchievementNotFound: return "ErrorAchievementsAchievementNotFound";
    case ErrorCodes::Achievements::AchievementArchived: return "ErrorAchievementsAchievementArchived";
    default: return "UnknownErrorCode";
    }
}

} // namespace quorvia
