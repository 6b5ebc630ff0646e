#include "quorvia-sdk/SdkProvider.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/JavaBridge.h"
#include "quorvia-sdk/AndroidSdk.h"
#include "quorvia-sdk/QuorviaGamesSdk.h"
#include "quorvia-sdk/QvLog.h"
#include "quorvia-sdk/ResponseManager.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace quorvia {

namespace {

std::mutex initializationLock;
std::unique_ptr<IPlatformSdk> platformSdkOwner;
std::atomic<IPlatformSdk*> platformSdkImpl{nullptr};
std::atomic<std::thread::id> mainThread{};

} // namespace

void SdkProvider::InitializeSdkImpl() {
    std::lock_guard<std::mutex> lock(initializationLock);
    if (platformSdkImpl.load() != nullptr) {
        return;
    }
    if (engine::JavaBridge::HasClass(AndroidSdk::JavaSdkClassName)) {
        platformSdkOwner = std::make_unique<AndroidSdk>();
    } else {
        platformSdkOwner = std::make_unique<PlatformSdk>();
    }
    platformSdkImpl.store(platformSdkOwner.get());
    platformSdkOwner->SetupCrashReporter();
}

IPlatformSdk& SdkProvider::GetSdk() {
    if (platformSdkImpl.load() == nullptr) {
        InitializeSdkImpl();
    }
    return *platformSdkImpl.load();
}

bool SdkProvider::IsInitialized() { return platformSdkImpl.load() != nullptr; }

std::thread::id SdkProvider::GetMainThread() { return mainThread.load(); }

void SdkProvider::ResetForTests() {
    QuorviaGamesSdk::ResetForTests();
    {
        std::lock_guard<std::mutex> lock(initializationLock);
        platformSdkImpl.store(nullptr);
        platformSdkOwner.reset();
    }
    AndroidSdk::ResetForTests();
    ResponseManager::Clear();
}

void SdkProvider::Awake() {
    mainThread.store(std::this_thread::get_id());
    GetSdk();
    QvLog::Log("SdkProvider on " + gameObject()->name());
}

void SdkProvider::Update() {
    ResponseManager::DispatchResponseOnUiThread();
    GetSdk().NotifyUpdate();
}

} // namespace quorvia

using quorvia::SdkProvider;
ENGINE_REGISTER_COMPONENT(SdkProvider);
