#include <gtest/gtest.h>

#include "engine/io/PlayerPrefs.h"
#include "kestrel/quorvia/QuorviaAccountSystem.h"
#include "kestrel/quorvia/QuorviaProfileHandler.h"
#include "quorvia-sdk/ErrorCodes.h"
#include "tests/quorvia/QuorviaTestSupport.h"

namespace qvtest {
namespace {

using kestrel::AuthenticationResponseData;
using kestrel::ResultCode;

struct Receiver : kestrel::IQuorviaProfileChangeReceiver {
    std::vector<std::string> calls;
    void ProfileChanged(const std::string& current, const std::string& previous) override {
        calls.push_back("changed " + current + " from " + previous);
    }
    void StartAnalytics(const std::string& playerId) override { calls.push_back("start " + playerId); }
    void StopAnalytics() override { calls.push_back("stop"); }
    void ProfileLocaleChanged(const std::string& languageCode) override { calls.push_back("locale " + languageCode); }
};

class QuorviaAccountTest : public QuorviaCloudTest {
protected:
    void SetUp() override {
        QuorviaCloudTest::SetUp();
        StartService();
        handler = engine::GameObject::Create("Profiles")->AddComponent<kestrel::QuorviaProfileHandler>();
        handler->AddProfileChangeReceiver(&receiver);
        handler->AddProfileChangeReceiver(&receiver);
    }
    struct AuthAnswer {
        int calls = 0;
        ResultCode code = ResultCode::Failure;
        std::string accountId;
        std::string error;
    };
    kestrel::AuthenticationResponseDelegate Track(AuthAnswer& answer) {
        return [&answer](ResultCode code, const AuthenticationResponseData& data) {
            ++answer.calls;
            answer.code = code;
            answer.accountId = data.accountId;
            answer.error = data.errorMessage;
        };
    }
    kestrel::QuorviaProfileHandler* handler = nullptr;
    Receiver receiver;
};

TEST_F(QuorviaAccountTest, EveryAuthenticationAskedWhileOneIsOpenIsAnsweredWithThePlayerId) {
    AuthAnswer first;
    AuthAnswer second;
    _service->Authenticate(Track(first));
    _service->Authenticate(Track(second));
    ASSERT_TRUE(RunUntil([&] { return first.calls > 0 && second.calls > 0; }));
    Settle();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(first.accountId, Player);
    EXPECT_EQ(second.accountId, Player);
    EXPECT_TRUE(kestrel::ResultCodeUtils::IsSuccess(first.code));
    EXPECT_EQ(second.code, first.code);
    EXPECT_EQ(_service->AccountId(), Player);
    EXPECT_TRUE(_service->IsAuthenticated());
    EXPECT_TRUE(handler->IsAuthenticated());
    EXPECT_EQ(handler->CurrentPlayerId(), std::optional<std::string>(Player));
    EXPECT_EQ(engine::PlayerPrefs::GetString("QuorviaGamerID"), Player);
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"start qv-player-1", "locale en-US"}));
}

TEST_F(QuorviaAccountTest, AuthenticationAskedAfterThePlatformReportedIsAnswered) {
    ASSERT_TRUE(RunUntil([&] { return handler->IsAuthenticated(); }));
    AuthAnswer late;
    _service->Authenticate(Track(late));
    ASSERT_TRUE(RunUntil([&] { return late.calls > 0; }));
    EXPECT_EQ(late.accountId, Player);
}

TEST_F(QuorviaAccountTest, FailedProfileReadAnswersFailureAndLetsStartUpGoOnOffline) {
    _platform->InjectError("getCurrentProfile", quorvia::ErrorCodes::Profiles::ProfileUnavailable, "busy", 2);
    AuthAnswer answer;
    _service->Authenticate(Track(answer));
    ASSERT_TRUE(RunUntil([&] { return answer.calls > 0; }));
    EXPECT_EQ(answer.code, ResultCode::Failure);
    EXPECT_EQ(answer.error, "busy");
    EXPECT_FALSE(_service->IsAuthenticated());
    EXPECT_FALSE(handler->IsAuthenticated());
    EXPECT_TRUE(handler->HasProfileReadFailed());
    EXPECT_TRUE(receiver.calls.empty());
}

TEST_F(QuorviaAccountTest, ReportsOfTheSamePlayerStartAnalyticsOnceAndASwitchStopsAndStartsAgain) {
    AuthAnswer answer;
    _service->Authenticate(Track(answer));
    ASSERT_TRUE(RunUntil([&] { return answer.calls > 0; }));
    std::vector<std::pair<std::string, std::string>> changes;
    _service->OnAccountChanged().Add([&](const std::string& previous, const std::string& next) {
        changes.emplace_back(previous, next);
    });

    kestrel::QuorviaSignInReport::Deliver();
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"start qv-player-1", "locale en-US", "locale en-US"}));
    EXPECT_TRUE(changes.empty());

    receiver.calls.clear();
    _platform->SignIn("qv-player-2", "Player Two", "fr-CA");
    ASSERT_TRUE(RunUntil([&] { return handler->CurrentPlayerId() == std::optional<std::string>("qv-player-2"); }));
    EXPECT_EQ(_service->AccountId(), "qv-player-2");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(std::string(Player), std::string("qv-player-2")));
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"changed qv-player-2 from qv-player-1", "stop",
                                                        "start qv-player-2", "locale fr-CA"}));
    EXPECT_EQ(handler->CurrentProfileCountryCode(), std::optional<std::string>("fr-CA"));
}

} // namespace
} // namespace qvtest
