#pragma once
// An object on the Java side of the bridge: a class name, fields read by name and
// methods called by name with typed arguments. Fields and methods are set up while the
// object is built and only read afterwards, so calls may come from any thread.
#include "engine/platform/JavaValue.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class JavaObject : public std::enable_shared_from_this<JavaObject> {
public:
    using Body = std::function<JavaCallResult(const std::vector<JavaValue>& args)>;

    explicit JavaObject(std::string className);
    virtual ~JavaObject() = default;
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;

    static std::shared_ptr<JavaObject> Make(std::string className);

    const std::string& className() const { return _className; }

    // The overload whose parameter types fit the arguments runs; with none, the call fails
    // and says which signature was asked for. "toString" answers ToString unless defined.
    virtual JavaCallResult Call(const std::string& method, const std::vector<JavaValue>& args);
    JavaCallResult Call(const std::string& method) { return Call(method, {}); }

    // Null for a field the object does not have.
    JavaValue GetField(const std::string& name) const;
    bool HasField(const std::string& name) const { return _fields.count(name) != 0; }
    virtual std::string ToString() const;

    JavaObject& SetField(const std::string& name, JavaValue value);
    JavaObject& DefineMethod(const std::string& name, JavaSignature signature, Body body);
    JavaObject& SetText(std::string text);

private:
    struct Overload {
        JavaSignature signature;
        Body body;
    };

    std::string _className;
    std::map<std::string, JavaValue> _fields;
    std::map<std::string, std::vector<Overload>> _methods;
    std::optional<std::string> _text;
};

// "name(int, String)" for messages.
std::string DescribeCall(const std::string& method, const std::vector<JavaValue>& args);

} // namespace engine
