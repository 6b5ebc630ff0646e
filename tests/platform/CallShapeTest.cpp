#include "PlatformFixture.h"

#include "engine/platform/JavaObject.h"
#include "quorvia-sdk/AndroidCallback.h"
#include "quorvia-sdk/AndroidSdk.h"
#include "quorvia-sdk/ErrorCodes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>

namespace {

using engine::JavaCallResult;
using engine::JavaObject;
using engine::JavaType;
using engine::JavaValue;
using quorvia::ErrorCodes;

class CallShape : public vtest::PlatformTest {};

JavaValue TextResult(const std::string& text) {
    auto data = JavaObject::Make("java.lang.String");
    data->SetText(text);
    auto result = JavaObject::Make("Result");
    result->SetField("error", {}).SetField("data", data);
    return result;
}

TEST_F(CallShape, AnswersArriveOnlyDuringTheTickOnTheMainThread) {
    _platform->WaitIdle();
    Frames(1);  // the sign-in report of start-up
    std::thread::id answeredOn;
    int answers = 0;
    auto future = Blobs().WritePlayerBlob("SaveSlot1_1", Blob("save"));
    future.Then([&](const auto&) {
        answeredOn = std::this_thread::get_id();
        ++answers;
    });
    _platform->WaitIdle();  // the platform has answered on its own thread
    EXPECT_FALSE(future.IsCompleted());
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(quorvia::ResponseManager::PendingCount(), 1u);

    Frames(1);
    EXPECT_TRUE(future.IsCompleted());
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    EXPECT_EQ(quorvia::SdkProvider::GetMainThread(), std::this_thread::get_id());
}

TEST_F(CallShape, ACallbackAnsweredTwiceOrEmptyAndACallThePlatformRefusesEachCompleteOnce) {
    auto fake = JavaObject::Make("com.example.FakeSdk");
    fake->DefineMethod("twice", {JavaType::Object}, [](const std::vector<JavaValue>& args) {
        args[0].AsObject()->Call("onResult", {TextResult("first")});
        args[0].AsObject()->Call("onResult", {TextResult("second")});
        return JavaCallResult::Success();
    });
    fake->DefineMethod("empty", {JavaType::Object}, [](const std::vector<JavaValue>& args) {
        args[0].AsObject()->Call("onResult", {});
        return JavaCallResult::Success();
    });
    const auto parse = &quorvia::AndroidJavaConverter::ParseText;

    int answers = 0;
    auto twice = quorvia::AndroidAsyncCall<std::string>(fake, "twice", {}, parse);
    twice.Then([&](const auto&) { ++answers; });
    auto empty = quorvia::AndroidAsyncCall<std::string>(fake, "empty", {}, parse);
    auto refused = quorvia::AndroidAsyncCall<std::string>(fake, "missing", {std::int32_t(1)}, parse);
    auto untyped = quorvia::AndroidAsyncCall(nullptr, "anything", {});
    EXPECT_FALSE(twice.IsCompleted() || empty.IsCompleted() || refused.IsCompleted() || untyped.IsCompleted());

    Frames(2);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(twice.Result()->Data(), "first");
    EXPECT_EQ(empty.Result()->Error()->code, ErrorCodes::Common::Internal);
    EXPECT_EQ(refused.Result()->Error()->code, ErrorCodes::Common::Internal);
    EXPECT_NE(refused.Result()->Error()->message->find("missing(int, com.quorvia.games.Callback)"), std::string::npos)
        << *refused.Result()->Error()->message;
    EXPECT_EQ(untyped.Result()->Error()->code, ErrorCodes::Common::PlatformNotInitialized);
}

TEST_F(CallShape, AThousandCallsWithRandomDelaysAreEachAnsweredExactlyOnce) {
    _platform->SetDelay(std::chrono::milliseconds(0), std::chrono::milliseconds(15));
    std::mt19937 random(20261227);
    constexpr int kCalls = 1000;
    std::vector<int> answers(kCalls, 0);
    std::vector<quorvia::Future<quorvia::QuorviaResult<>>> untyped;
    int errors = 0;
    for (int i = 0; i < kCalls; ++i) {
        const std::string name = "slot" + std::to_string(random() % 8);
        const auto count = [&answers, &errors, i](const auto& result) {
            ++answers[i];
            errors += result.Error() && result.Error()->code != ErrorCodes::BlobStore::BlobNameNotFound ? 1 : 0;
        };
        switch (random() % 5) {
        case 0: Blobs().GetPlayerBlobs().Then(count); break;
        case 1: Blobs().WritePlayerBlob(name, Blob(std::to_string(i))).Then(count); break;
        case 2: Blobs().ReadPlayerBlob(name).Then(count); break;
        case 3: Profiles().SetPreferredLanguage(i % 2 ? "fr" : "en-GB").Then(count); break;
        default: Blobs().ResolveConflict(name, quorvia::ConflictResolution::KeepLocal).Then(count); break;
        }
    }
    for (int frame = 0; frame < 20000 && std::count(answers.begin(), answers.end(), 0) > 0; ++frame) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        Frames(1);
    }
    _platform->WaitIdle();
    Frames(3);
    EXPECT_EQ(std::count(answers.begin(), answers.end(), 1), kCalls);
    EXPECT_EQ(errors, 0);
}

TEST_F(CallShape, TheSignedInReportAndThePlatformsUpdatesReachTheMainThreadThroughTheTick) {
    std::vector<std::thread::id> reports;
    int updates = 0;
    quorvia::AndroidSdk::OnProfileSignedIn().Add([&] { reports.push_back(std::this_thread::get_id()); });
    quorvia::SdkProvider::GetSdk().OnUpdate().Add([&] { ++updates; });
    _platform->WaitIdle();
    EXPECT_TRUE(reports.empty());
    Frames(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::this_thread::get_id());
    EXPECT_EQ(updates, 1);

    _platform->SignIn("qv-player-2", "Second", "fr");
    _platform->WaitIdle();
    Frames(1);
    EXPECT_EQ(reports.size(), 2u);
    const auto profile = Profiles().GetCurrentProfile();
    EXPECT_EQ(profile.Data().value()->PlayerID(), "qv-player-2");
}

TEST_F(CallShape, AnApiGetterAskedFromManyThreadsMakesOneApiObject) {
    std::vector<std::thread> threads;
    std::vector<quorvia::IBlobStoreApi*> seen(8, nullptr);
    std::atomic<bool> go{false};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            while (!go.load()) {
            }
            seen[i] = &quorvia::QuorviaGamesSdk::Instance().BlobStoreApi();
        });
    }
    go = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), seen[0]), static_cast<long>(seen.size()));
    EXPECT_NE(seen[0], nullptr);
}

} // namespace
