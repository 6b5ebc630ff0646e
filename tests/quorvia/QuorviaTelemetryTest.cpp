#include <gtest/gtest.h>

#include "kestrel/quorvia/QuorviaProfileHandler.h"
#include "kestrel/quorvia/QuorviaTelemetry.h"
#include "quorvia-sdk/telemetry/InGameEvent.h"
#include "tests/quorvia/QuorviaTestSupport.h"

namespace qvtest {
namespace {

using kestrel::QuorviaTelemetry;

TEST(InGameEvent, PayloadsLeaveAbsentValuesOutAndWriteNumbersWithADecimalPoint) {
    EXPECT_EQ(quorvia::NewGameStart().ToJson(), "{}");
    EXPECT_EQ(quorvia::NewGameStart().name(), "game.inGame.NewGameStart");
    EXPECT_EQ(quorvia::FirstTimeUserExperienceStepComplete(3, "move", std::nullopt).ToJson(),
              R"({"stepNumber":3.0,"stepName":"move"})");
    EXPECT_EQ(quorvia::FirstTimeUserExperienceStepComplete(3, "move", "").ToJson(),
              R"({"stepNumber":3.0,"stepName":"move","stepDesc":""})");
    EXPECT_EQ(quorvia::ProgressCheckpointComplete(2.5, "c2", "level", "a \"quote\"").ToJson(),
              R"({"checkpointNumber":2.5,"checkpointName":"c2","checkpointType":"level","checkpointDesc":"a \"quote\""})");
    EXPECT_EQ(quorvia::Custom("game.custom", R"({"x":1})").ToJson(), R"({"x":1})");
}

class QuorviaTelemetryTest : public QuorviaCloudTest {
protected:
    std::vector<std::pair<std::string, std::string>> Sent() const {
        std::vector<std::pair<std::string, std::string>> sent;
        for (const auto& notice : _platform->Notices()) {
            if (notice.method == "sendCLEvent") {
                sent.emplace_back(*notice.args[0].AsString(), *notice.args[1].AsString());
            }
        }
        return sent;
    }
};

TEST_F(QuorviaTelemetryTest, EventsReachThePlatformOnlyWhileAProfileIsSignedIn) {
    QuorviaTelemetry::LogNewGameStart();
    auto* handler = engine::GameObject::Create("Profiles")->AddComponent<kestrel::QuorviaProfileHandler>();
    QuorviaTelemetry::LogGameCompleted();
    EXPECT_TRUE(Sent().empty());

    ASSERT_TRUE(RunUntil([&] { return handler->IsAuthenticated(); }));
    QuorviaTelemetry::LogNewGameStart();
    QuorviaTelemetry::LogFirstTimeUserExperienceStepComplete(1, "throw", std::nullopt);
    _platform->WaitIdle();
    EXPECT_EQ(Sent(), (std::vector<std::pair<std::string, std::string>>{
                          {"game.inGame.NewGameStart", "{}"},
                          {"game.inGame.FTUEStepComplete", R"({"stepNumber":1.0,"stepName":"throw"})"}}));
}

} // namespace
} // namespace qvtest
