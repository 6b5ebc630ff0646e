#pragma once
// The proxy of "com.quorvia.games.Callback" that one asynchronous call hands the
// platform. Its first onResult is converted on the platform's thread and the result is
// queued for the main thread, where the call's future completes in the next tick; later
// answers are ignored. AndroidAsyncCall is the whole shape of such a call.
#include "engine/platform/JavaObject.h"
#include "engine/platform/JavaProxy.h"
#include "quorvia-sdk/AndroidJavaConverter.h"
#include "quorvia-sdk/Future.h"
#include "quorvia-sdk/QuorviaResult.h"
#include "quorvia-sdk/ResponseDispatcher.h"
#include "quorvia-sdk/ResponseManager.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorvia {

class AndroidCallback : public engine::JavaProxy {
public:
    static constexpr const char* InterfaceName = "com.quorvia.games.Callback";

    // `onAnswer` gets the result object (null when onResult came without one).
    explicit AndroidCallback(std::function<void(const engine::JavaValue& result)> onAnswer);

    bool answered() const { return _answered.load(); }

protected:
    engine::JavaCallResult Invoke(const std::string& method, const std::vector<engine::JavaValue>& args) override;

private:
    std::function<void(const engine::JavaValue&)> _onAnswer;
    std::atomic<bool> _answered{false};
};

// Completes the source on the main thread, in the next tick.
template <typename T>
void CompleteInTick(const CompletionSource<T>& source, T result) {
    ResponseManager::AddNewResponseFromAnyThread(
        std::make_shared<ResponseDispatcher>([source, result = std::move(result)] { source.TrySetResult(result); }));
}

// Calls `method` on the platform's SDK object with the arguments and a callback last.
// A call the platform cannot take (no SDK object, no such method) completes with an error.
template <typename T>
Future<QuorviaResult<T>> AndroidAsyncCall(const std::shared_ptr<engine::JavaObject>& sdk, const std::string& method,
                                          std::vector<engine::JavaValue> args, AndroidJavaConverter::Parser<T> parser) {
    CompletionSource<QuorviaResult<T>> source;
    if (!sdk) {
        CompleteInTick(source, QuorviaResult<T>(ErrorCodes::Common::PlatformNotInitialized, std::string("No platform SDK object")));
        return source.future();
    }
    args.push_back(std::make_shared<AndroidCallback>([source, parser](const engine::JavaValue& result) {
        CompleteInTick(source, AndroidJavaConverter::toQuorviaResult<T>(result, parser));
    }));
    const engine::JavaCallResult called = sdk->Call(method, args);
    if (!called.ok) {
        CompleteInTick(source, QuorviaResult<T>(ErrorCodes::Common::Internal, method + " failed: " + called.error));
    }
    return source.future();
}

Future<QuorviaResult<>> AndroidAsyncCall(const std::shared_ptr<engine::JavaObject>& sdk, const std::string& method,
                                         std::vector<engine::JavaValue> args);

} // namespace quorvia
