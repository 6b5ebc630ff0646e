#pragma once
// Hands a file, a message and a subject to the device's share sheet; every outcome
// comes back through OnShareCallback, on the thread the platform answers on.
#include <memory>
#include <string>

#include "kestrel/native-sharing/NativeSharingPlatform.h"

namespace kestrel {

class NativeSharing {
public:
    // Made, and initialised, on first use.
    static NativeSharing& Instance();
    // Makes the instance anew (tests), without a platform when withPlatform is false.
    static void ResetForTests(bool withPlatform = true);

    void SendEmail(const std::string& recipient, const std::string& subject, const std::string& message,
                   const std::string& attachmentPath);
    void Report(bool success, const std::string& extraInformation) const;

    NativeSharingPlatform::OnShareCallback OnShareCallback;

private:
    void Init(bool withPlatform);

    std::unique_ptr<NativeSharingPlatform> platform;
};

} // namespace kestrel
