#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/Core/Logging/VirelLog.h"
#include "kestrel/core/D.h"
#include "kestrel/core/LogFilters.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::LogType;
using kestrel::D;

struct Line {
    LogType type;
    std::string text;
    const engine::Object* context;
};

// Records lines with their context, which the shared recorder leaves out.
class LineRecorder {
public:
    LineRecorder() : _echo(engine::Debug::EchoToStderr()) {
        engine::Debug::SetEchoToStderr(false);
        _id = engine::Debug::AddListener([this](const std::string& text, LogType type, const engine::Object* context) {
            lines.push_back({type, text, context});
        });
    }
    ~LineRecorder() {
        engine::Debug::RemoveListener(_id);
        engine::Debug::SetEchoToStderr(_echo);
    }
    std::vector<Line> lines;

private:
    int _id = 0;
    bool _echo;
};

class Marker : public engine::Component {};

class Logger : public vtest::EngineTest {
protected:
    LineRecorder _lines;
};

TEST_F(Logger, JoinsItemsWithBlanksAfterTheFrameNumber) {
    Frames(7);
    const char* missing = nullptr;
    D::Log("a", missing, 3);
    ASSERT_EQ(_lines.lines.size(), 1u);
    EXPECT_EQ(_lines.lines[0].text, "7 a Null 3");
    EXPECT_EQ(_lines.lines[0].type, LogType::Log);
    EXPECT_EQ(_lines.lines[0].context, nullptr);
}

TEST_F(Logger, TextFormsOfCommonItems) {
    struct Case {
        std::string line;
        std::string expected;
    };
    auto last = [&] { return _lines.lines.back().text; };
    D::Log(true, false, 2.5f, 0.1f, -4, 'c', std::string("s"), std::nullopt, std::optional<int>(5));
    EXPECT_EQ(last(), "0 True False 2.5 0.1 -4 c s Null 5");
    D::Log(glm::vec3(1.0f, 0.5f, -2.0f), glm::ivec2(3, 4), typeid(Marker));
    EXPECT_EQ(last(), "0 (1, 0.5, -2) (3, 4) (anonymous namespace)::Marker");
    D::Log(kestrel::LogFilters::KibraCommon, "Service is null!", typeid(int));
    EXPECT_EQ(last(), "0 KIBRA_COMMON: Service is null! int");
}

TEST_F(Logger, LastItemThatIsAnEngineObjectBecomesTheContext) {
    auto* marker = engine::GameObject::Create("Crate")->AddComponent<Marker>();
    D::Warn(marker);
    ASSERT_EQ(_lines.lines.size(), 1u);
    EXPECT_EQ(_lines.lines[0].type, LogType::Warning);
    EXPECT_EQ(_lines.lines[0].text, "0 Crate ((anonymous namespace)::Marker)");
    EXPECT_EQ(_lines.lines[0].context, marker);

    D::Error("before", marker, "after");
    EXPECT_EQ(_lines.lines[1].type, LogType::Error);
    EXPECT_EQ(_lines.lines[1].text, "0 before Crate ((anonymous namespace)::Marker) after");
    EXPECT_EQ(_lines.lines[1].context, nullptr);

    D::Log("object", marker->gameObject());
    EXPECT_EQ(_lines.lines[2].text, "0 object Crate (engine::GameObject)");
    EXPECT_EQ(_lines.lines[2].context, marker->gameObject());
}

TEST_F(Logger, DestroyedObjectsPrintAsNullWithoutContext) {
    auto* marker = engine::GameObject::Create("Gone")->AddComponent<Marker>();
    engine::Ref<Marker> ref(marker);
    engine::Object::Destroy(marker->gameObject());
    Frames(1);
    D::Log("was", ref);
    EXPECT_EQ(_lines.lines.back().text, "1 was Null");
    EXPECT_EQ(_lines.lines.back().context, nullptr);
}

TEST_F(Logger, NoItemsStillWritesTheFrameNumber) {
    Frames(3);
    D::Error();
    ASSERT_EQ(_lines.lines.size(), 1u);
    EXPECT_EQ(_lines.lines[0].text, "3");
    EXPECT_EQ(_lines.lines[0].type, LogType::Error);
    EXPECT_EQ(_lines.lines[0].context, nullptr);
}

TEST(LoggerWithoutEngine, CountsFrameZero) {
    LineRecorder lines;
    D::Log("early");
    ASSERT_EQ(lines.lines.size(), 1u);
    EXPECT_EQ(lines.lines[0].text, "0 early");
}

TEST(TimeBomb, ComplainsOnlyAfterItsDeadline) {
    using namespace std::chrono;
    LineRecorder lines;
    const local_seconds future = local_days{year(2999) / January / 1};
    D::TimeBomb(future, "later");
    EXPECT_TRUE(lines.lines.empty());
    const local_seconds past = local_days{year(2001) / March / 4} + hours(5);
    D::TimeBomb(past, "overdue");
    D::TimeBomb(past, "overdue");
    ASSERT_EQ(lines.lines.size(), 2u);
    EXPECT_EQ(lines.lines[0].text, "0 overdue");
    EXPECT_EQ(lines.lines[0].type, LogType::Error);
}

TEST(LogHistory, AppendsFromManyThreads) {
    D::ClearLogs();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) {
                D::HandleMessageReceived("line " + std::to_string(t), "stack", LogType::Warning);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    const std::vector<kestrel::LogItem> logs = D::logs();
    ASSERT_EQ(logs.size(), 400u);
    EXPECT_EQ(logs[0].type, LogType::Warning);
    EXPECT_EQ(logs[0].stack, "stack");
    EXPECT_GE(logs[0].time, 0.0f);
    D::ClearLogs();
}

class FakeCrashReporting : public virel::IBreadcrumbSink {
public:
    bool available = true;
    std::vector<std::string> crumbs;
    bool IsAvailable() const override { return available; }
    void LeaveBreadcrumb(const std::string& text) override { crumbs.push_back(text); }
};

TEST(VirelLog, ErrorsGoToTheEngineLogAndWarnAndLogAreDropped) {
    LineRecorder lines;
    virel::VirelLog::Error("Save game was corrupt");
    virel::VirelLog::Warn("only with the switch");
    virel::VirelLog::Log("never");
    ASSERT_EQ(lines.lines.size(), 1u);
    EXPECT_EQ(lines.lines[0].text, "Save game was corrupt");
    EXPECT_EQ(lines.lines[0].type, LogType::Error);
}

TEST(VirelLog, BreadcrumbsWithoutThePlatformWriteTheFixedMessage) {
    LineRecorder lines;
    virel::VirelLog::LogBreadcrumb("entered lobby");
    ASSERT_EQ(lines.lines.size(), 1u);
    EXPECT_EQ(lines.lines[0].text, "Cannot send breadcrumb until Quorvia is IsInitialized");
    EXPECT_EQ(lines.lines[0].type, LogType::Log);

    FakeCrashReporting platform;
    virel::VirelLog::SetBreadcrumbSink(&platform);
    virel::VirelLog::LogBreadcrumb("entered match");
    platform.available = false;
    virel::VirelLog::LogBreadcrumb("not initialised");
    virel::VirelLog::SetBreadcrumbSink(nullptr);
    EXPECT_EQ(platform.crumbs, std::vector<std::string>{"entered match"});
    EXPECT_EQ(lines.lines.size(), 2u);
}

} // namespace
