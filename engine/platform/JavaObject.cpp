#include "engine/platform/JavaObject.h"

namespace engine {

JavaObject::JavaObject(std::string className) : _className(std::move(className)) {}

std::shared_ptr<JavaObject> JavaObject::Make(std::string className) {
    return std::make_shared<JavaObject>(std::move(className));
}

JavaCallResult JavaObject::Call(const std::string& method, const std::vector<JavaValue>& args) {
    const auto found = _methods.find(method);
    if (found != _methods.end()) {
        for (const Overload& overload : found->second) {
            if (overload.signature.size() != args.size()) {
                continue;
            }
            bool fits = true;
            for (std::size_t i = 0; i < args.size() && fits; ++i) {
                fits = args[i].Fits(overload.signature[i]);
            }
            if (fits) {
                return overload.body(args);
            }
        }
    } else if (method == "toString" && args.empty()) {
        return JavaCallResult::Success(ToString());
    }
    return JavaCallResult::Failure("NoSuchMethodError: " + _className + "." + DescribeCall(method, args));
}

JavaValue JavaObject::GetField(const std::string& name) const {
    const auto found = _fields.find(name);
    return found == _fields.end() ? JavaValue() : found->second;
}

std::string JavaObject::ToString() const {
    return _text ? *_text : _className;
}

JavaObject& JavaObject::SetField(const std::string& name, JavaValue value) {
    _fields[name] = std::move(value);
    return *this;
}

JavaObject& JavaObject::DefineMethod(const std::string& name, JavaSignature signature, Body body) {
    _methods[name].push_back(Overload{std::move(signature), std::move(body)});
    return *this;
}

JavaObject& JavaObject::SetText(std::string text) {
    _text = std::move(text);
    return *this;
}

std::string DescribeCall(const std::string& method, const std::vector<JavaValue>& args) {
    std::string text = method + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        text += (i == 0 ? "" : ", ") + args[i].TypeName();
    }
    return text + ")";
}

} // namespace engine
