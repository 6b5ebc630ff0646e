// The runner's export hands the report file to the share sheet with no text of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/JavaObject.h"
#include "kestrel/native-sharing/NativeSharing.h"
#include "kestrel/native-sharing/NativeSharingAndroid.h"
#include "tests/support/TestSupport.h"
#include "tools/performance/PerformanceTestRunner.h"

namespace {

// Records what the share plugin is asked to post: attachment, message, subject.
class RecordingSharePlugin : public engine::JavaObject {
public:
    RecordingSharePlugin() : engine::JavaObject(kestrel::NativeSharingAndroid::PluginClassName) {}
    static inline std::vector<std::string> posts;

    engine::JavaCallResult Call(const std::string& method, const std::vector<engine::JavaValue>& args) override {
        if (method == "post" && args.size() == 3) {
            posts = {*args[0].AsString(), *args[1].AsString(), *args[2].AsString()};
        }
        return engine::JavaCallResult::Success();
    }
};

class RunnerExport : public vtest::EngineTest {
protected:
    void TearDown() override {
        engine::JavaBridge::UnregisterClass(kestrel::NativeSharingAndroid::PluginClassName);
        kestrel::NativeSharing::ResetForTests(false);
        EngineTest::TearDown();
    }
};

TEST_F(RunnerExport, SharesTheReportFileWithAnEmptyMessageUnderItsSubject) {
    engine::JavaBridge::RegisterClass(kestrel::NativeSharingAndroid::PluginClassName,
                                      [](const std::vector<engine::JavaValue>&) {
                                          return std::make_shared<RecordingSharePlugin>();
                                      });
    kestrel::NativeSharing::ResetForTests(true);
    RecordingSharePlugin::posts.clear();
    // No frame runs, so the runner does not start its test.
    auto* runner = engine::GameObject::Create("Runner")->AddComponent<virel::PerformanceTestRunner>();
    runner->Export();
    EXPECT_EQ(RecordingSharePlugin::posts,
              (std::vector<std::string>{virel::PerformanceTestRunner::LogSavePath(), "", "Performamce Log"}));
}

} // namespace
