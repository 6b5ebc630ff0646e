#pragma once
// Readers of the platform's progression objects (the data of a result object).
// An absent object reads as an error result; list items that are absent are skipped.
#include "engine/platform/JavaValue.h"
#include "quorvia-sdk/QuorviaResult.h"
#include "quorvia-sdk/progression/ProgressionRecords.h"

namespace quorvia {

class ProgressionParsers {
public:
    static QuorviaResult<Achievement> ToAchievementEntry(const engine::JavaValue& data);
    static QuorviaResult<std::vector<Achievement>> ToAchievementsResult(const engine::JavaValue& data);
    static QuorviaResult<LeaderboardEntry> ToLeaderboardEntry(const engine::JavaValue& data);
    static QuorviaResult<LeaderboardEntryPage> ToLeaderboardEntriesResult(const engine::JavaValue& data);
    static QuorviaResult<LeaderboardInfo> ToLeaderboardInfo(const engine::JavaValue& data);
    static QuorviaResult<StatRecord> ToStatItem(const engine::JavaValue& data);
    static QuorviaResult<AggregatedStat> ToAggregatedStat(const engine::JavaValue& data);
    static QuorviaResult<SubmitStatRecordResult> ToSubmitStatRecordResult(const engine::JavaValue& data);
};

} // namespace quorvia
