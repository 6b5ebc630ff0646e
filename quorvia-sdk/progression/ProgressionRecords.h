#pragma once
// The platform's progression data: achievements, stats and leaderboard pages.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quorvia-sdk/profiles/Profile.h"

namespace quorvia {

struct Achievement {
    std::string Name;
    bool IsLocked = true;
};

struct StatRecord {
    std::string Name;
    std::int32_t Value = 0;
};

struct AggregatedStat {
    std::string Name;
    std::int32_t Value = 0;
};

struct SubmitStatRecordResult {
    std::optional<StatRecord> SubmittedStat;
    std::optional<::quorvia::AggregatedStat> AggregatedStat;
};

struct LeaderboardEntry {
    ::quorvia::Profile Profile{"", ""};
    std::int32_t Position = 0;
    std::int32_t Rank = 0;
    std::int64_t Score = 0;
};

struct LeaderboardEntryPage {
    std::string StartCursor;
    std::string EndCursor;
    bool HasMoreBeforeStart = false;
    bool HasMoreAfterEnd = false;
    std::vector<LeaderboardEntry> LeaderboardEntries;
};

struct LeaderboardInfo {
    std::int32_t Count = 0;
    std::string Name;
};

enum class FetchDirection { Before = 0, After = 1 };
enum class LeaderboardOption { Current = 0, Previous = 1 };

const char* FetchDirectionName(FetchDirection direction);
const char* LeaderboardOptionName(LeaderboardOption option);

} // namespace quorvia
