#include "kestrel/native-sharing/NativeSharing.h"

#include "kestrel/native-sharing/NativeSharingAndroid.h"

namespace kestrel {

namespace {

std::unique_ptr<NativeSharing>& Slot() {
    static std::unique_ptr<NativeSharing> instance;
    return instance;
}

} // namespace

NativeSharing& NativeSharing::Instance() {
    if (!Slot()) {
        Slot() = std::make_unique<NativeSharing>();
        Slot()->Init(true);
    }
    return *Slot();
}

void NativeSharing::ResetForTests(bool withPlatform) {
    Slot() = std::make_unique<NativeSharing>();
    Slot()->Init(withPlatform);
}

void NativeSharing::Init(bool withPlatform) {
    if (!withPlatform) {
        return;
    }
    platform = std::make_unique<NativeSharingAndroid>();
    platform->Init();
}

void NativeSharing::SendEmail(const std::string& recipient, const std::string& subject, const std::string& message,
                              const std::string& attachmentPath) {
    if (!platform) {
        Report(false, std::string());
        return;
    }
    platform->SendEmail(recipient, subject, message, attachmentPath);
}

void NativeSharing::Report(bool success, const std::string& extraInformation) const {
    if (OnShareCallback) {
        OnShareCallback(success, extraInformation);
    }
}

} // namespace kestrel
