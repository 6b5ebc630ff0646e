#include "quorvia-sdk/crashreporting/AndroidConfigChangeListener.h"

#include "quorvia-sdk/crashreporting/AndroidCrashReporter.h"

namespace quorvia {

void AndroidConfigChangeListener::SetOnConfigChanged(std::function<void(const CrashReporter::Config&)> handler) {
    std::lock_guard<std::mutex> lock(_mutex);
    _onConfigChanged = std::move(handler);
}

engine::JavaCallResult AndroidConfigChangeListener::Invoke(const std::string& method,
                                                           const std::vector<engine::JavaValue>& args) {
    if (method != "onConfigChanged" || args.size() != 1) {
        return engine::JavaCallResult::Failure("NoSuchMethodError: " + engine::DescribeCall(method, args));
    }
    // Called under the lock, so a reporter that clears its handler is never called after it went.
    std::lock_guard<std::mutex> lock(_mutex);
    if (_onConfigChanged) {
        if (const std::optional<CrashReporter::Config> config = AndroidCrashReporter::ToCrashReporterConfig(args[0])) {
            _onConfigChanged(*config);
        }
    }
    return engine::JavaCallResult::Success();
}

} // namespace quorvia
