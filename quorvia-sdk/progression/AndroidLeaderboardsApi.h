#pragma once
// Leaderboards through the platform's Java SDK object.
#include <memory>

#include "quorvia-sdk/progression/ILeaderboardsApi.h"

namespace engine {
class JavaObject;
}

namespace quorvia {

class AndroidLeaderboardsApi : public ILeaderboardsApi {
public:
    explicit AndroidLeaderboardsApi(std::shared_ptr<engine::JavaObject> sdk);
    Future<QuorviaResult<LeaderboardEntryPage>> GetTopLeaderboardEntries(const std::string& leaderboardName, int maxEntries,
                                                                         LeaderboardOption option) override;
    Future<QuorviaResult<LeaderboardEntryPage>> GetMoreLeaderboardEntries(const std::string& leaderboardName, int maxEntries,
                                                                          const std::string& cursor, FetchDirection direction,
                                                                          LeaderboardOption option) override;
    Future<QuorviaResult<LeaderboardEntryPage>> GetPlayerCentricLeaderboardEntries(const std::string& leaderboardName,
                                                                                   int maxEntries,
                                                                                   LeaderboardOption option) override;
    Future<QuorviaResult<LeaderboardEntry>> GetPlayerLeaderboardEntry(const std::string& leaderboardName,
                                                                      LeaderboardOption option) override;
    Future<QuorviaResult<LeaderboardInfo>> GetLeaderboardInfo(const std::string& leaderboardName,
                                                              LeaderboardOption option) override;

private:
    static std::shared_ptr<engine::JavaObject> _javaSdk;
};

} // namespace quorvia
