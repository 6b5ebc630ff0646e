#pragma once
// One platform's share sheet. The base shares nothing.
#include <functional>
#include <string>

namespace kestrel {

class NativeSharingPlatform {
public:
    using OnShareCallback = std::function<void(bool success, const std::string& extraInformation)>;

    virtual ~NativeSharingPlatform() = default;
    virtual void Init() {}
    virtual void Post(const std::string& imagePath, const std::string& message, const std::string& emailSubject) {}
    virtual void SendEmail(const std::string& recipient, const std::string& subject, const std::string& message,
                           const std::string& attachmentPath) {}
};

} // namespace kestrel
