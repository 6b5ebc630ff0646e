#pragma once
// The proxy the platform calls when its crash-report configuration changes; it
// calls back on the platform's thread.
#include <functional>
#include <mutex>

#include "engine/platform/JavaProxy.h"
#include "quorvia-sdk/crashreporting/CrashReporter.h"

namespace quorvia {

class AndroidConfigChangeListener : public engine::JavaProxy {
public:
    static constexpr const char* InterfaceName = "com.quorvia.games.performance.crashreporting.ConfigChangeListener";

    AndroidConfigChangeListener() : JavaProxy(InterfaceName) {}

    // The one subscriber; empty leaves the changes unheard.
    void SetOnConfigChanged(std::function<void(const CrashReporter::Config&)> handler);

protected:
    engine::JavaCallResult Invoke(const std::string& method, const std::vector<engine::JavaValue>& args) override;

private:
    std::mutex _mutex;
    std::function<void(const CrashReporter::Config&)> _onConfigChanged;
};

} // namespace quorvia
