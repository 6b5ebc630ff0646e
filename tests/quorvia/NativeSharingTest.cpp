#include <gtest/gtest.h>

#include "engine/platform/JavaBridge.h"
#include "engine/platform/JavaObject.h"
#include "kestrel/native-sharing/NativeSharing.h"
#include "kestrel/native-sharing/NativeSharingAndroid.h"

namespace {

using kestrel::NativeSharing;

struct Outcome {
    int calls = 0;
    bool success = true;
    std::string text = "unset";
};

void Listen(Outcome& outcome) {
    NativeSharing::Instance().OnShareCallback = [&outcome](bool success, const std::string& text) {
        ++outcome.calls;
        outcome.success = success;
        outcome.text = text;
    };
}

TEST(NativeSharing, SharingWithoutAPlatformOrWithoutThePluginReportsFailureAtOnce) {
    for (const bool withPlatform : {false, true}) {
        engine::JavaBridge::UnregisterClass(kestrel::NativeSharingAndroid::PluginClassName);
        NativeSharing::ResetForTests(withPlatform);
        Outcome outcome;
        Listen(outcome);
        NativeSharing::Instance().SendEmail("dev@example.org", "Console log", "see attached", "log.txt");
        EXPECT_EQ(outcome.calls, 1) << withPlatform;
        EXPECT_FALSE(outcome.success) << withPlatform;
        EXPECT_EQ(outcome.text, "") << withPlatform;
    }
    // Without a listener nothing is raised and nothing breaks.
    NativeSharing::ResetForTests(false);
    NativeSharing::Instance().SendEmail("", "", "", "");
}

// A stand-in plugin that records what it is asked and answers through its listener.
class FakePlugin : public engine::JavaObject {
public:
    FakePlugin() : engine::JavaObject(kestrel::NativeSharingAndroid::PluginClassName) {}
    static inline std::vector<std::string> posts;
    static inline std::shared_ptr<engine::JavaObject> listener;
    static inline bool initialised = false;

    engine::JavaCallResult Call(const std::string& method, const std::vector<engine::JavaValue>& args) override {
        if (method == "init" && args.size() == 2) {
            initialised = true;
            return engine::JavaCallResult::Success();
        }
        if (method == "setListener" && args.size() == 1 && args[0].AsObject()) {
            listener = args[0].AsObject();
            return engine::JavaCallResult::Success();
        }
        if (method == "post" && args.size() == 3) {
            posts = {*args[0].AsString(), *args[1].AsString(), *args[2].AsString()};
            return engine::JavaCallResult::Success();
        }
        return engine::JavaCallResult::Failure("NoSuchMethodError: " + method);
    }
};

TEST(NativeSharing, SendEmailPostsAttachmentMessageSubjectAndBothListenerAnswersReachTheCallback) {
    engine::JavaBridge::RegisterClass(kestrel::NativeSharingAndroid::PluginClassName,
                                      [](const std::vector<engine::JavaValue>&) { return std::make_shared<FakePlugin>(); });
    NativeSharing::ResetForTests(true);
    ASSERT_TRUE(FakePlugin::initialised);
    ASSERT_TRUE(FakePlugin::listener);
    Outcome outcome;
    Listen(outcome);
    NativeSharing::Instance().SendEmail("dev@example.org", "Console log", "see attached", "log.txt");
    EXPECT_EQ(FakePlugin::posts, (std::vector<std::string>{"log.txt", "see attached", "Console log"}));
    EXPECT_EQ(outcome.calls, 0) << "the plugin answers later";

    EXPECT_TRUE(FakePlugin::listener->Call("PostCallback", {true, "mail"}).ok);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(outcome.text, "mail");
    EXPECT_TRUE(FakePlugin::listener->Call("SavedToPhotoGalleryCallback", {false, "denied"}).ok);
    EXPECT_EQ(outcome.calls, 2);
    EXPECT_FALSE(outcome.success);
    EXPECT_FALSE(FakePlugin::listener->Call("PostCallback", {"wrong"}).ok);

    engine::JavaBridge::UnregisterClass(kestrel::NativeSharingAndroid::PluginClassName);
    FakePlugin::listener.reset();
    NativeSharing::ResetForTests(false);
}

} // namespace
