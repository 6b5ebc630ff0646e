// Achievements, leaderboards and stats: the platform's call shapes and the answers off the platform.
#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include "engine/platform/JavaList.h"
#include "quorvia-sdk/progression/AndroidAchievements.h"
#include "quorvia-sdk/progression/AndroidLeaderboardsApi.h"
#include "quorvia-sdk/progression/AndroidStatsApi.h"
#include "quorvia-sdk/progression/SerializableLeaderboardsModels.h"

namespace {

using engine::JavaCallResult;
using engine::JavaObject;
using engine::JavaType;
using engine::JavaValue;

class ProgressionOffPlatform : public vtest::PlatformTest {
protected:
    bool InstallPlatform() const override { return false; }
};

TEST_F(ProgressionOffPlatform, EveryAnswerHasDataAndNoErrorAndCompletesInTheNextTick) {
    auto& sdk = quorvia::QuorviaGamesSdk::Instance();
    const auto unlocked = sdk.AchievementsApi().UnlockAchievement("first_win");
    EXPECT_FALSE(unlocked.IsCompleted()) << "answers reach the game in the tick, on the main thread";
    const auto achievement = Await(unlocked);
    ASSERT_TRUE(achievement.Data());
    EXPECT_EQ(achievement.Data()->Name, "first_win");
    EXPECT_FALSE(achievement.Data()->IsLocked);
    EXPECT_TRUE(Await(sdk.AchievementsApi().GetAchievements()).Data()->empty());

    const auto info = Await(sdk.LeaderboardsApi().GetLeaderboardInfo("weekly", quorvia::LeaderboardOption::Current));
    EXPECT_EQ(info.Data()->Count, 0);
    EXPECT_EQ(info.Data()->Name, "weekly");
    const auto entry = Await(sdk.LeaderboardsApi().GetPlayerLeaderboardEntry("weekly", quorvia::LeaderboardOption::Current));
    EXPECT_EQ(entry.Data()->Profile.PlayerID(), "0");
    EXPECT_EQ(entry.Data()->Profile.Handle(), "0");
    EXPECT_EQ(entry.Data()->Score, 0);
    const auto page = Await(sdk.LeaderboardsApi().GetTopLeaderboardEntries("weekly", 10, quorvia::LeaderboardOption::Current));
    EXPECT_TRUE(page.Data()->LeaderboardEntries.empty());
    EXPECT_FALSE(page.Data()->HasMoreAfterEnd);

    const auto submitted = Await(sdk.StatsApi().SubmitStatRecordNow({"throws", 12}));
    EXPECT_EQ(submitted.Data()->SubmittedStat->Value, 12);
    EXPECT_EQ(submitted.Data()->AggregatedStat->Name, "throws");
    EXPECT_EQ(submitted.Data()->AggregatedStat->Value, 12);
    EXPECT_EQ(Await(sdk.StatsApi().GetAggregatedStat("throws")).Data()->Value, 0);
    EXPECT_FALSE(achievement.Error());
}

// A platform object that answers the progression calls and remembers them.
class ProgressionPlatform : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        quorvia::SdkProvider::ResetForTests();
        engine::GameObject::Create("QuorviaSdk")->AddComponent<quorvia::SdkProvider>();
        sdk = JavaObject::Make("com.quorvia.tessel.api.QvTesselSdk");
    }
    void TearDown() override {
        quorvia::SdkProvider::ResetForTests();
        EngineTest::TearDown();
    }
    static JavaValue Ok(JavaValue data) {
        auto result = JavaObject::Make("com.quorvia.games.Result");
        result->SetField("data", std::move(data));
        return JavaValue(result);
    }
    // The method records its arguments (the callback last) and answers `data` through it.
    void Answer(const std::string& method, engine::JavaSignature signature, JavaValue data) {
        signature.push_back(JavaType::Object);
        sdk->DefineMethod(method, signature, [this, method, data](const std::vector<JavaValue>& args) {
            calls.push_back({method, args});
            args.back().AsObject()->Call("onResult", {Ok(data)});
            return JavaCallResult::Success();
        });
    }
    template <typename T>
    T Await(const quorvia::Future<T>& future) {
        for (int i = 0; i < 10 && !future.IsCompleted(); ++i) {
            Frames(1);
        }
        EXPECT_TRUE(future.IsCompleted());
        return future.Result().value();
    }
    static std::shared_ptr<JavaObject> Entry(int rank, std::int64_t score, const std::string& handle) {
        auto profile = JavaObject::Make("Profile");
        profile->SetField("playerId", "qv-" + handle).SetField("handle", handle);
        auto entry = JavaObject::Make("LeaderboardEntry");
        entry->SetField("position", std::int32_t(rank - 1)).SetField("rank", std::int32_t(rank)).SetField("score", score)
            .SetField("profile", profile);
        return entry;
    }

    struct Call {
        std::string method;
        std::vector<JavaValue> args;
    };
    std::shared_ptr<JavaObject> sdk;
    std::vector<Call> calls;
};

TEST_F(ProgressionPlatform, MoreLeaderboardEntriesPassTheCursorBeforeTheCountAndEnumsAsNumbers) {
    auto page = JavaObject::Make("LeaderboardPage");
    page->SetField("startCursor", "c2").SetField("endCursor", "c3")
        .SetField("leaderboardEntries", JavaValue(engine::JavaList::Make({Entry(1, 9000000000LL, "Ada"), JavaValue(), Entry(2, 40, "Bo")})));
    page->DefineMethod("getHasPreviousPage", {}, [](const std::vector<JavaValue>&) { return JavaCallResult::Success(true); });
    page->DefineMethod("getHasNextPage", {}, [](const std::vector<JavaValue>&) { return JavaCallResult::Success(false); });
    Answer("getMoreEntries", {JavaType::String, JavaType::String, JavaType::Int, JavaType::Int, JavaType::Int}, page);
    quorvia::AndroidLeaderboardsApi leaderboards(sdk);

    const auto read = Await(leaderboards.GetMoreLeaderboardEntries("b", 10, "c1", quorvia::FetchDirection::After,
                                                                    quorvia::LeaderboardOption::Previous));
    ASSERT_EQ(calls.size(), 1u);
    const std::vector<JavaValue>& args = calls[0].args;
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0].AsString(), "b");
    EXPECT_EQ(args[1].AsString(), "c1");
    EXPECT_EQ(args[2].AsInt(), 10);
    EXPECT_EQ(args[3].AsInt(), 1);
    EXPECT_EQ(args[4].AsInt(), 1);
    ASSERT_TRUE(read.Data());
    const quorvia::LeaderboardEntryPage& entries = *read.Data();
    EXPECT_EQ(entries.StartCursor, "c2");
    EXPECT_TRUE(entries.HasMoreBeforeStart);
    EXPECT_FALSE(entries.HasMoreAfterEnd);
    ASSERT_EQ(entries.LeaderboardEntries.size(), 2u) << "the empty item is skipped";
    EXPECT_EQ(entries.LeaderboardEntries[0].Score, 9000000000LL);
    EXPECT_EQ(entries.LeaderboardEntries[1].Profile.Handle(), "Bo");
    EXPECT_TRUE(vtest::AnyContains(_log.Of(engine::LogType::Log),
                                   "GetMoreLeaderboardEntries leaderboardName b maxEntries 10 cursor c1 fetchDirection After "
                                   "leaderboardOption Previous"));
    EXPECT_FALSE(vtest::AnyContains(_log.Of(engine::LogType::Log), "Ada")) << "no handle in the log";
}

TEST_F(ProgressionPlatform, AchievementsAndStatsReadTheirAnswersAndAFireAndForgetStatTakesNoCallback) {
    auto achievement = [](const std::string& name, bool locked) {
        auto item = JavaObject::Make("Achievement");
        item->SetField("name", name).SetField("isLocked", locked);
        return JavaValue(item);
    };
    Answer("getAchievements", {}, JavaValue(engine::JavaList::Make({achievement("first_win", false), JavaValue(),
                                                                     achievement("all_chapters", true)})));
    auto submitted = JavaObject::Make("SubmitStatResult");
    auto stat = JavaObject::Make("Stat");
    stat->SetField("name", "throws").SetField("value", std::int32_t(3));
    auto total = JavaObject::Make("Stat");
    total->SetField("name", "throws").SetField("value", std::int32_t(41));
    submitted->SetField("submittedStat", stat).SetField("aggregatedStat", total);
    Answer("submitStatNow", {JavaType::String, JavaType::Int}, submitted);
    std::vector<std::vector<JavaValue>> fireAndForget;
    sdk->DefineMethod("submitStat", {JavaType::String, JavaType::Int}, [&](const std::vector<JavaValue>& args) {
        fireAndForget.push_back(args);
        return JavaCallResult::Success();
    });

    quorvia::AndroidAchievements achievements(sdk);
    const auto list = Await(achievements.GetAchievements());
    ASSERT_TRUE(list.Data());
    ASSERT_EQ(list.Data()->size(), 2u);
    EXPECT_EQ((*list.Data())[1].Name, "all_chapters");
    EXPECT_TRUE((*list.Data())[1].IsLocked);

    quorvia::AndroidStatsApi stats(sdk);
    const auto now = Await(stats.SubmitStatRecordNow({"throws", 3}));
    ASSERT_TRUE(now.Data());
    EXPECT_EQ(now.Data()->AggregatedStat->Value, 41);
    stats.SubmitStatRecord({"throws", 1});
    ASSERT_EQ(fireAndForget.size(), 1u);
    EXPECT_EQ(fireAndForget[0].size(), 2u) << "name and value, no callback";

    // A method the platform does not have still answers, with an error.
    const auto missing = Await(stats.GetAggregatedStat("throws"));
    EXPECT_TRUE(missing.Error());
}

} // namespace

namespace {

namespace models = quorvia::SerializableLeaderboardsModels;

TEST(SerializableLeaderboardsModels, ReadAndWriteTheirJsonFormWithItsFieldNames) {
    const engine::Json page = engine::Json::parse(R"({
        "status": -4001,
        "page": {"startCursor": "s1", "endCursor": "e9", "hasMoreBeforeStart": false, "hasMoreAfterEnd": true,
                 "leaderboardEntries": [
                     {"position": 1, "rank": 2, "score": 5000000000, "profile": {"profileId": "p7", "handle": "Ada"}}]}
    })");
    models::LeaderboardEntriesResult entries;
    std::string error;
    ASSERT_TRUE(engine::FromJsonValueOverwrite(page, entries, &error)) << error;
    EXPECT_EQ(entries.status, models::LeaderboardStatus::ErrorUnknownLeaderboard);
    EXPECT_TRUE(entries.page.hasMoreAfterEnd);
    ASSERT_EQ(entries.page.leaderboardEntries.size(), 1u);
    EXPECT_EQ(entries.page.leaderboardEntries[0].score, 5000000000LL) << "scores are 64-bit";
    EXPECT_EQ(entries.page.leaderboardEntries[0].profile.handle, "Ada");
    EXPECT_EQ(engine::Json(entries), page);

    const engine::Json info = engine::Json::parse(R"({"status": 0, "leaderboardInfo": {"count": 12, "name": "Weekly"}})");
    models::LeaderboardInfoResult infoResult;
    ASSERT_TRUE(engine::FromJsonValueOverwrite(info, infoResult, &error)) << error;
    EXPECT_EQ(infoResult.leaderboardInfo.count, 12);
    EXPECT_EQ(engine::Json(infoResult), info);

    const engine::Json pageInfo = engine::Json(models::PageInfo{true, false, "a", "b"});
    EXPECT_EQ(pageInfo, engine::Json::parse(R"({"hasNextPage": true, "hasPrevPage": false, "startCursor": "a", "endCursor": "b"})"));
    EXPECT_EQ(static_cast<int>(models::LeaderboardStatus::ErrorInternal), -1);
    EXPECT_EQ(static_cast<int>(models::LeaderboardStatus::ErrorEntryNotFound), -4003);
}

} // namespace
