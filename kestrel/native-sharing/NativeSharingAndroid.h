#pragma once
// The share sheet through the platform's sharing plugin. Where the plugin cannot be
// made, every request is answered at once with a failure, so no caller waits for ever.
#include <memory>

#include "kestrel/native-sharing/NativeSharingPlatform.h"

namespace engine {
class JavaObject;
}

namespace kestrel {

class NativeSharingAndroid : public NativeSharingPlatform {
public:
    static constexpr const char* PluginClassName = "com.kibra.kestrel.NativeSharing";
    static constexpr const char* ListenerInterfaceName = "com.kibra.kestrel.NativeSharing$CallbackListener";

    void Init() override;
    void Post(const std::string& imagePath, const std::string& message, const std::string& emailSubject) override;
    void SendEmail(const std::string& recipient, const std::string& subject, const std::string& message,
                   const std::string& attachmentPath) override;

    bool HasPlugin() const { return _plugin != nullptr; }

private:
    std::shared_ptr<engine::JavaObject> _plugin;
};

} // namespace kestrel
