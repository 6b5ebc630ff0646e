#include "engine/platform/JavaBridge.h"

#include "engine/core/Debug.h"

#include <map>
#include <mutex>

namespace engine {

namespace {

struct BridgeState {
    std::mutex mutex;
    std::map<std::string, JavaBridge::Constructor> classes;
    std::shared_ptr<JavaObject> activity;
};

BridgeState& State() {
    static BridgeState state;
    return state;
}

} // namespace

void JavaBridge::RegisterClass(const std::string& className, Constructor constructor) {
    BridgeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.classes[className] = std::move(constructor);
}

void JavaBridge::UnregisterClass(const std::string& className) {
    BridgeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.classes.erase(className);
}

bool JavaBridge::HasClass(const std::string& className) {
    BridgeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.classes.count(className) != 0;
}

std::shared_ptr<JavaObject> JavaBridge::NewObject(const std::string& className, const std::vector<JavaValue>& args) {
    Constructor constructor;
    {
        BridgeState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        const auto found = state.classes.find(className);
        if (found != state.classes.end()) {
            constructor = found->second;
        }
    }
    if (!constructor) {
        Debug::LogError("JavaBridge: ClassNotFoundException: " + className);
        return nullptr;
    }
    std::shared_ptr<JavaObject> object = constructor(args);
    if (!object) {
        Debug::LogError("JavaBridge: no constructor " + DescribeCall(className, args));
    }
    return object;
}

std::shared_ptr<JavaObject> JavaBridge::CurrentActivity() {
    BridgeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.activity) {
        auto context = JavaObject::Make("android.app.Application");
        auto activity = JavaObject::Make("android.app.Activity");
        activity->DefineMethod("getApplicationContext", {}, [context](const std::vector<JavaValue>&) {
            return JavaCallResult::Success(context);
        });
        state.activity = activity;
    }
    return state.activity;
}

} // namespace engine
