#pragma once
#include <string>

#include "quorvia-sdk/Future.h"
#include "quorvia-sdk/QuorviaResult.h"
#include "quorvia-sdk/progression/ProgressionRecords.h"

namespace quorvia {

class ILeaderboardsApi {
public:
    virtual ~ILeaderboardsApi() = default;
    virtual Future<QuorviaResult<LeaderboardEntryPage>> GetTopLeaderboardEntries(const std::string& leaderboardName,
                                                                                 int maxEntries, LeaderboardOption option) = 0;
    virtual Future<QuorviaResult<LeaderboardEntryPage>> GetMoreLeaderboardEntries(const std::string& leaderboardName,
                                                                                  int maxEntries, const std::string& cursor,
                                                                                  FetchDirection direction,
                                                                                  LeaderboardOption option) = 0;
    virtual Future<QuorviaResult<LeaderboardEntryPage>> GetPlayerCentricLeaderboardEntries(const std::string& leaderboardName,
                                                                                           int maxEntries,
                                                                                           LeaderboardOption option) = 0;
    virtual Future<QuorviaResult<LeaderboardEntry>> GetPlayerLeaderboardEntry(const std::string& leaderboardName,
                                                                              LeaderboardOption option) = 0;
    virtual Future<QuorviaResult<LeaderboardInfo>> GetLeaderboardInfo(const std::string& leaderboardName,
                                                                      LeaderboardOption option) = 0;
};

// Off the platform: empty pages, a zero entry and an empty board of the given name.
class NoOpLeaderboardsApi : public ILeaderboardsApi {
public:
    Future<QuorviaResult<LeaderboardEntryPage>> GetTopLeaderboardEntries(const std::string&, int, LeaderboardOption) override;
    Future<QuorviaResult<LeaderboardEntryPage>> GetMoreLeaderboardEntries(const std::string&, int, const std::string&,
                                                                          FetchDirection, LeaderboardOption) override;
    Future<QuorviaResult<LeaderboardEntryPage>> GetPlayerCentricLeaderboardEntries(const std::string&, int,
                                                                                   LeaderboardOption) override;
    Future<QuorviaResult<LeaderboardEntry>> GetPlayerLeaderboardEntry(const std::string&, LeaderboardOption) override;
    Future<QuorviaResult<LeaderboardInfo>> GetLeaderboardInfo(const std::string& leaderboardName, LeaderboardOption) override;
};

} // namespace quorvia
