#include "quorvia-sdk/progression/ProgressionParsers.h"

#include "engine/platform/JavaObject.h"
#include "quorvia-sdk/AndroidJavaConverter.h"
#include "quorvia-sdk/QvLog.h"

namespace quorvia {

const char* FetchDirectionName(FetchDirection direction) { return direction == FetchDirection::Before ? "Before" : "After"; }

const char* LeaderboardOptionName(LeaderboardOption option) {
    return option == LeaderboardOption::Current ? "Current" : "Previous";
}

namespace {

std::string TextField(const engine::JavaObject& object, const char* name) {
    return object.GetField(name).AsString().value_or("");
}

engine::JavaValue CallOn(const std::shared_ptr<engine::JavaObject>& object, const std::string& method,
                         const std::vector<engine::JavaValue>& args = {}) {
    const engine::JavaCallResult result = object ? object->Call(method, args) : engine::JavaCallResult::Failure("null");
    return result.ok ? result.value : engine::JavaValue();
}

// The items of a Java list, walked with size and get; nullopt when it is no list.
std::optional<std::vector<engine::JavaValue>> Items(const engine::JavaValue& list) {
    const std::shared_ptr<engine::JavaObject> object = list.AsObject();
    const std::optional<std::int32_t> size = CallOn(object, "size").AsInt();
    if (!size || *size < 0) {
        return std::nullopt;
    }
    std::vector<engine::JavaValue> items;
    for (std::int32_t i = 0; i < *size; ++i) {
        items.push_back(CallOn(object, "get", {i}));
    }
    return items;
}

} // namespace

QuorviaResult<Achievement> ProgressionParsers::ToAchievementEntry(const engine::JavaValue& data) {
    const std::shared_ptr<engine::JavaObject> object = data.AsObject();
    if (!object) {
        return QuorviaResult<Achievement>(AndroidJavaConverter::Unreadable("no achievement"));
    }
    Achievement achievement{TextField(*object, "name"), object->GetField("isLocked").AsBool().value_or(true)};
    QvLog::Log("ToAchievementEntry name: " + achievement.Name + ", isLocked: " + (achievement.IsLocked ? "True" : "False"));
    return QuorviaResult<Achievement>(achievement);
}

QuorviaResult<std::vector<Achievement>> ProgressionParsers::ToAchievementsResult(const engine::JavaValue& data) {
    const std::optional<std::vector<engine::JavaValue>> items = Items(data);
    if (!items) {
        return QuorviaResult<std::vector<Achievement>>(AndroidJavaConverter::Unreadable("the achievements are no list"));
    }
    std::vector<Achievement> achievements;
    std::string text;
    for (std::size_t i = 0; i < items->size(); ++i) {
        if ((*items)[i].IsNull()) {
            continue;
        }
        QvLog::Log("[" + std::to_string(i) + "]");
        if (const QuorviaResult<Achievement> read = ToAchievementEntry((*items)[i]); read.Data()) {
            text += (text.empty() ? "" : ", ") + read.Data()->Name;
            achievements.push_back(*read.Data());
        }
    }
    QvLog::Log("ToAchievementsResult achievements: [" + text + "]");
    return QuorviaResult<std::vector<Achievement>>(std::move(achievements));
}

QuorviaResult<LeaderboardEntry> ProgressionParsers::ToLeaderboardEntry(const engine::JavaValue& data) {
    const std::shared_ptr<engine::JavaObject> object = data.AsObject();
    const std::shared_ptr<engine::JavaObject> profile = object ? object->GetField("profile").AsObject() : nullptr;
    if (!object || !profile) {
        return QuorviaResult<LeaderboardEntry>(AndroidJavaConverter::Unreadable("no leaderboard entry or no profile in it"));
    }
    LeaderboardEntry entry;
    entry.Profile = Profile(TextField(*profile, "playerId"), TextField(*profile, "handle"));
    entry.Position = object->GetField("position").AsInt().value_or(0);
    entry.Rank = object->GetField("rank").AsInt().value_or(0);
    entry.Score = object->GetField("score").AsLong().value_or(0);
    // The entry's player id and handle identify a person: the log keeps to the numbers.
    QvLog::Log("rank= " + std::to_string(entry.Rank) + ",(" + std::to_string(entry.Position) +
               "), score:" + std::to_string(entry.Score));
    return QuorviaResult<LeaderboardEntry>(std::move(entry));
}

QuorviaResult<LeaderboardEntryPage> ProgressionParsers::ToLeaderboardEntriesResult(const engine::JavaValue& data) {
    const std::shared_ptr<engine::JavaObject> object = data.AsObject();
    if (!object) {
        return QuorviaResult<LeaderboardEntryPage>(AndroidJavaConverter::Unreadable("no leaderboard page"));
    }
    LeaderboardEntryPage page;
    page.StartCursor = TextField(*object, "startCursor");
    page.EndCursor = TextField(*object, "endCursor");
    page.HasMoreBeforeStart = CallOn(object, "getHasPreviousPage").AsBool().value_or(false);
    page.HasMoreAfterEnd = CallOn(object, "getHasNextPage").AsBool().value_or(false);
    const std::vector<engine::JavaValue> items = Items(object->GetField("leaderboardEntries")).value_or(std::vector<engine::JavaValue>{});
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].IsNull()) {
            continue;
        }
        QvLog::Log("[" + std::to_string(i) + "]");
        if (const QuorviaResult<LeaderboardEntry> read = ToLeaderboardEntry(items[i]); read.Data()) {
            page.LeaderboardEntries.push_back(*read.Data());
        }
    }
    return QuorviaResult<LeaderboardEntryPage>(std::move(page));
}

QuorviaResult<LeaderboardInfo> ProgressionParsers::ToLeaderboardInfo(const engine::JavaValue& data) {
    const std::shared_ptr<engine::JavaObject> object = data.AsObject();
    if (!object) {
        return QuorviaResult<LeaderboardInfo>(AndroidJavaConverter::Unreadable("no leaderboard info"));
    }
    return QuorviaResult<LeaderboardInfo>(
        LeaderboardInfo{object->GetField("entryCount").AsInt().value_or(0), TextField(*object, "name")});
}

QuorviaResult<StatRecord> ProgressionParsers::ToStatItem(const engine::JavaValue& data) {
    const std::shared_ptr<engine::JavaObject> object = data.AsObject();
    if (!object) {
        return QuorviaResult<StatRecord>(AndroidJavaConverter::Unreadable("no stat"));
    }
    return QuorviaResult<StatRecord>(StatRecord{TextField(*object, "name"), object->GetField("value").AsInt().value_or(0)});
}

QuorviaResult<AggregatedStat> ProgressionParsers::ToAggregatedStat(const engine::JavaValue& data) {
    const std::shared_ptr<engine::JavaObject> object = data.AsObject();
    if (!object) {
        return QuorviaResult<AggregatedStat>(AndroidJavaConverter::Unreadable("no aggregated stat"));
    }
    return QuorviaResult<AggregatedStat>(
        AggregatedStat{TextField(*object, "name"), object->GetField("value").AsInt().value_or(0)});
}

QuorviaResult<SubmitStatRecordResult> ProgressionParsers::ToSubmitStatRecordResult(const engine::JavaValue& data) {
    const std::shared_ptr<engine::JavaObject> object = data.AsObject();
    if (!object) {
        return QuorviaResult<SubmitStatRecordResult>(AndroidJavaConverter::Unreadable("no submitted stat"));
    }
    SubmitStatRecordResult result;
    if (const QuorviaResult<StatRecord> submitted = ToStatItem(object->GetField("submittedStat")); submitted.Data()) {
        result.SubmittedStat = *submitted.Data();
    }
    if (const QuorviaResult<AggregatedStat> total = ToAggregatedStat(object->GetField("aggregatedStat")); total.Data()) {
        result.AggregatedStat = *total.Data();
    }
    return QuorviaResult<SubmitStatRecordResult>(std::move(result));
}

} // namespace quorvia
