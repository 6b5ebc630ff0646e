#pragma once
// A JSON form of the platform's leaderboard data, with the field names of that form. The game
// reads its leaderboards through ILeaderboardsApi; these records are for tools that store or
// exchange pages as text.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/Json.h"

namespace quorvia::SerializableLeaderboardsModels {

enum class LeaderboardStatus : int {
    Ok = 0,
    ErrorUnknown = -1,
    ErrorInternal = -1,
    ErrorPlatformNotInitialized = -2,
    ErrorUserProfileNotSelected = -3,
    ErrorInterruptedByProfileSwitch = -4,
    ErrorIO = -5,
    ErrorTimedOut = -6,
    ErrorNetwork = -7,
    ErrorUnknownLeaderboard = -4001,
    ErrorValidation = -4002,
    ErrorEntryNotFound = -4003,
};

struct PageInfo {
    bool hasNextPage = false;
    bool hasPrevPage = false;
    std::string startCursor;
    std::string endCursor;
};

struct LeaderboardProfile {
    std::string profileId;
    std::string handle;
};

struct LeaderboardEntry {
    int position = 0;
    int rank = 0;
    std::int64_t score = 0;
    LeaderboardProfile profile;
};

struct LeaderboardEntryPage {
    std::string startCursor;
    std::string endCursor;
    bool hasMoreBeforeStart = false;
    bool hasMoreAfterEnd = false;
    std::vector<LeaderboardEntry> leaderboardEntries;
};

struct LeaderboardEntriesResult {
    LeaderboardStatus status = LeaderboardStatus::Ok;
    LeaderboardEntryPage page;
};

struct LeaderboardEntryResult {
    LeaderboardStatus status = LeaderboardStatus::Ok;
    LeaderboardEntry entry;
};

struct LeaderboardInfo {
    int count = 0;
    std::string name;
};

struct LeaderboardInfoResult {
    LeaderboardStatus status = LeaderboardStatus::Ok;
    LeaderboardInfo leaderboardInfo;
};

ENGINE_JSON_FIELDS(PageInfo, hasNextPage, hasPrevPage, startCursor, endCursor)
ENGINE_JSON_FIELDS(LeaderboardProfile, profileId, handle)
ENGINE_JSON_FIELDS(LeaderboardEntry, position, rank, score, profile)
ENGINE_JSON_FIELDS(LeaderboardEntryPage, startCursor, endCursor, hasMoreBeforeStart, hasMoreAfterEnd, leaderboardEntries)
ENGINE_JSON_FIELDS(LeaderboardEntriesResult, status, page)
ENGINE_JSON_FIELDS(LeaderboardEntryResult, status, entry)
ENGINE_JSON_FIELDS(LeaderboardInfo, count, name)
ENGINE_JSON_FIELDS(LeaderboardInfoResult, status, leaderboardInfo)

} // namespace quorvia::SerializableLeaderboardsModels
