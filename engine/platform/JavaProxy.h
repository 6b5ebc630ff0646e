#pragma once
// A game-side object standing in for a Java interface: the platform calls its methods
// by name, and Invoke answers them. Invoke may run on any thread the platform uses.
#include "engine/platform/JavaObject.h"

#include <string>
#include <vector>

namespace engine {

class JavaProxy : public JavaObject {
public:
    explicit JavaProxy(std::string interfaceName) : JavaObject(std::move(interfaceName)) {}

    const std::string& interfaceName() const { return className(); }

    JavaCallResult Call(const std::string& method, const std::vector<JavaValue>& args) final {
        return Invoke(method, args);
    }

protected:
    virtual JavaCallResult Invoke(const std::string& method, const std::vector<JavaValue>& args) = 0;
};

} // namespace engine
