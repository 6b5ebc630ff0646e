#pragma once
// The bridge's class table: Java classes are reached by name, and an object is made by
// constructing its class. What answers a name is registered by whoever provides it (the
// simulated platform library on this machine). Calls are safe from any thread.
#include "engine/platform/JavaObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class JavaBridge {
public:
    using Constructor = std::function<std::shared_ptr<JavaObject>(const std::vector<JavaValue>& args)>;

    static void RegisterClass(const std::string& className, Constructor constructor);
    static void UnregisterClass(const std::string& className);
    static bool HasClass(const std::string& className);

    // A new object of the class; null, with a logged error, when the class is unknown or
    // its constructor refuses the arguments.
    static std::shared_ptr<JavaObject> NewObject(const std::string& className, const std::vector<JavaValue>& args = {});

    // The running activity, whose getApplicationContext() gives the context platform
    // libraries are initialised with.
    static std::shared_ptr<JavaObject> CurrentActivity();
};

} // namespace engine
