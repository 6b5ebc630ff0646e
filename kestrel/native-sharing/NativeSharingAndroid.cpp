#include "kestrel/native-sharing/NativeSharingAndroid.h"

#include "engine/platform/JavaBridge.h"
#include "engine/platform/JavaProxy.h"
#include "engine/io/Application.h"
#include "kestrel/core/D.h"
#include "kestrel/native-sharing/NativeSharing.h"

namespace kestrel {

namespace {

// The plugin's listener: both of its answers end in the one share callback.
class PluginCallbacks : public engine::JavaProxy {
public:
    PluginCallbacks() : engine::JavaProxy(NativeSharingAndroid::ListenerInterfaceName) {}

protected:
    engine::JavaCallResult Invoke(const std::string& method, const std::vector<engine::JavaValue>& args) override {
        if ((method != "PostCallback" && method != "SavedToPhotoGalleryCallback") || args.size() != 2 ||
            !args[0].AsBool() || !args[1].AsString()) {
            return engine::JavaCallResult::Failure("NoSuchMethodError: " + interfaceName() + "." +
                                                   engine::DescribeCall(method, args));
        }
        NativeSharing::Instance().Report(*args[0].AsBool(), *args[1].AsString());
        return engine::JavaCallResult::Success();
    }
};

} // namespace

void NativeSharingAndroid::Init() {
    if (!engine::JavaBridge::HasClass(PluginClassName)) {
        D::Warn("NativeSharing: the sharing plugin is not installed; sharing reports failure");
        return;
    }
    std::shared_ptr<engine::JavaObject> plugin = engine::JavaBridge::NewObject(PluginClassName);
    if (!plugin) {
        return;
    }
    _plugin = plugin;
    const engine::JavaCallResult init =
        _plugin->Call("init", {engine::JavaValue(engine::JavaBridge::CurrentActivity()), engine::JavaValue(engine::Application::isDebugBuild())});
    const engine::JavaCallResult listener =
        _plugin->Call("setListener", {engine::JavaValue(std::shared_ptr<engine::JavaObject>(std::make_shared<PluginCallbacks>()))});
    if (!init.ok || !listener.ok) {
        D::Error("NativeSharing: the sharing plugin refused its set-up:", init.ok ? listener.error : init.error);
    }
}

void NativeSharingAndroid::Post(const std::string& imagePath, const std::string& message,
                                const std::string& emailSubject) {
    if (!_plugin) {
        NativeSharing::Instance().Report(false, std::string());
        return;
    }
    const engine::JavaCallResult result = _plugin->Call("post", {imagePath, message, emailSubject});
    if (!result.ok) {
        D::Error("NativeSharing: post failed:", result.error);
        NativeSharing::Instance().Report(false, result.error);
    }
}

void NativeSharingAndroid::SendEmail(const std::string& recipient, const std::string& subject,
                                     const std::string& message, const std::string& attachmentPath) {
    // The plugin's post takes no recipient.
    Post(attachmentPath, message, subject);
}

} // namespace kestrel
