#include "quorvia-sdk/AndroidCallback.h"
#include "quorvia-sdk/QvLog.h"
#include "quorvia-sdk/progression/IAchievementsApi.h"
#include "quorvia-sdk/progression/ILeaderboardsApi.h"
#include "quorvia-sdk/progression/IStatsApi.h"

namespace quorvia {

namespace {

// Like every other answer of the SDK, on the main thread in the next tick.
template <typename T>
Future<QuorviaResult<T>> Answer(T value) {
    CompletionSource<QuorviaResult<T>> source;
    CompleteInTick(source, QuorviaResult<T>(std::move(value)));
    return source.future();
}

LeaderboardEntryPage EmptyPage() { return LeaderboardEntryPage{}; }

} // namespace

Future<QuorviaResult<Achievement>> NoOpAchievementsApi::UnlockAchievement(const std::string& achievementName) {
    return Answer(Achievement{achievementName, false});
}

Future<QuorviaResult<std::vector<Achievement>>> NoOpAchievementsApi::GetAchievements() {
    return Answer(std::vector<Achievement>{});
}

Future<QuorviaResult<LeaderboardEntryPage>> NoOpLeaderboardsApi::GetTopLeaderboardEntries(const std::string&, int,
                                                                                          LeaderboardOption) {
    return Answer(EmptyPage());
}

Future<QuorviaResult<LeaderboardEntryPage>> NoOpLeaderboardsApi::GetMoreLeaderboardEntries(const std::string&, int,
                                                                                           const std::string&, FetchDirection,
                                                                                           LeaderboardOption) {
    return Answer(EmptyPage());
}

Future<QuorviaResult<LeaderboardEntryPage>> NoOpLeaderboardsApi::GetPlayerCentricLeaderboardEntries(const std::string&, int,
                                                                                                    LeaderboardOption) {
    return Answer(EmptyPage());
}

Future<QuorviaResult<LeaderboardEntry>> NoOpLeaderboardsApi::GetPlayerLeaderboardEntry(const std::string&, LeaderboardOption) {
    LeaderboardEntry entry;
    entry.Profile = Profile("0", "0");
    return Answer(std::move(entry));
}

Future<QuorviaResult<LeaderboardInfo>> NoOpLeaderboardsApi::GetLeaderboardInfo(const std::string& leaderboardName,
                                                                               LeaderboardOption) {
    return Answer(LeaderboardInfo{0, leaderboardName});
}

Future<QuorviaResult<SubmitStatRecordResult>> NoOpStatsApi::SubmitStatRecordNow(const StatRecord& record) {
    QvLog::Log("SubmitStatNow");
    return Answer(SubmitStatRecordResult{record, AggregatedStat{record.Name, record.Value}});
}

void NoOpStatsApi::SubmitStatRecord(const StatRecord&) { QvLog::Log("SubmitStatNow"); }

Future<QuorviaResult<AggregatedStat>> NoOpStatsApi::GetAggregatedStat(const std::string& statName) {
    QvLog::Log("GetAggregatedStat");
    return Answer(AggregatedStat{statName, 0});
}

} // namespace quorvia
