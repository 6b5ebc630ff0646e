#include "quorvia-sdk/progression/AndroidLeaderboardsApi.h"

#include "engine/platform/JavaObject.h"
#include "quorvia-sdk/AndroidCallback.h"
#include "quorvia-sdk/QvLog.h"
#include "quorvia-sdk/progression/ProgressionParsers.h"

namespace quorvia {

std::shared_ptr<engine::JavaObject> AndroidLeaderboardsApi::_javaSdk;

namespace {

std::int32_t Number(LeaderboardOption option) { return static_cast<std::int32_t>(option); }
std::int32_t Number(FetchDirection direction) { return static_cast<std::int32_t>(direction); }

std::string Described(const char* what, const std::string& name, LeaderboardOption option, int maxEntries = -1,
                      const std::string* cursor = nullptr, const FetchDirection* direction = nullptr) {
    std::string line = std::string(what) + " leaderboardName " + name;
    if (maxEntries >= 0) {
        line += " maxEntries " + std::to_string(maxEntries);
    }
    if (cursor != nullptr) {
        line += " cursor " + *cursor;
    }
    if (direction != nullptr) {
        line += std::string(" fetchDirection ") + FetchDirectionName(*direction);
    }
    return line + " leaderboardOption " + LeaderboardOptionName(option);
}

} // namespace

AndroidLeaderboardsApi::AndroidLeaderboardsApi(std::shared_ptr<engine::JavaObject> sdk) { _javaSdk = std::move(sdk); }

Future<QuorviaResult<LeaderboardEntryPage>> AndroidLeaderboardsApi::GetTopLeaderboardEntries(const std::string& leaderboardName,
                                                                                             int maxEntries,
                                                                                             LeaderboardOption option) {
    QvLog::Log(Described("GetTopLeaderboardEntries", leaderboardName, option, maxEntries));
    return AndroidAsyncCall<LeaderboardEntryPage>(_javaSdk, "getTopEntries",
                                                  {leaderboardName, std::int32_t(maxEntries), Number(option)},
                                                  &ProgressionParsers::ToLeaderboardEntriesResult);
}

Future<QuorviaResult<LeaderboardEntryPage>> AndroidLeaderboardsApi::GetMoreLeaderboardEntries(
    const std::string& leaderboardName, int maxEntries, const std::string& cursor, FetchDirection direction,
    LeaderboardOption option) {
    QvLog::Log(Described("GetMoreLeaderboardEntries", leaderboardName, option, maxEntries, &cursor, &direction));
    // The platform takes the cursor before the entry count.
    return AndroidAsyncCall<LeaderboardEntryPage>(
        _javaSdk, "getMoreEntries", {leaderboardName, cursor, std::int32_t(maxEntries), Number(direction), Number(option)},
        &ProgressionParsers::ToLeaderboardEntriesResult);
}

Future<QuorviaResult<LeaderboardEntryPage>> AndroidLeaderboardsApi::GetPlayerCentricLeaderboardEntries(
    const std::string& leaderboardName, int maxEntries, LeaderboardOption option) {
    QvLog::Log(Described("GetPlayerCentricLeaderboardEntries", leaderboardName, option, maxEntries));
    return AndroidAsyncCall<LeaderboardEntryPage>(_javaSdk, "getEntriesAroundCurrentPlayer",
                                                  {leaderboardName, std::int32_t(maxEntries), Number(option)},
                                                  &ProgressionParsers::ToLeaderboardEntriesResult);
}

Future<QuorviaResult<LeaderboardEntry>> AndroidLeaderboardsApi::GetPlayerLeaderboardEntry(const std::string& leaderboardName,
                                                                                          LeaderboardOption option) {
    QvLog::Log(Described("GetPlayerLeaderboardEntry", leaderboardName, option));
    return AndroidAsyncCall<LeaderboardEntry>(_javaSdk, "getCurrentPlayerEntry", {leaderboardName, Number(option)},
                                              &ProgressionParsers::ToLeaderboardEntry);
}

Future<QuorviaResult<LeaderboardInfo>> AndroidLeaderboardsApi::GetLeaderboardInfo(const std::string& leaderboardName,
                                                                                  LeaderboardOption option) {
    QvLog::Log(Described("GetLeaderboardInfo", leaderboardName, option));
    return AndroidAsyncCall<LeaderboardInfo>(_javaSdk, "getLeaderboardInfo", {leaderboardName, Number(option)},
                                             &ProgressionParsers::ToLeaderboardInfo);
}

} // namespace quorvia
