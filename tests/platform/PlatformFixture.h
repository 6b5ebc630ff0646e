#pragma once
// A headless engine with the simulated platform installed in a private cloud folder and
// the SDK provider ticking on its scene object.
#include "engine/core/GameObject.h"
#include "engine/platform/SimulatedPlatform.h"
#include "quorvia-sdk/QuorviaGamesSdk.h"
#include "quorvia-sdk/ResponseManager.h"
#include "quorvia-sdk/SdkProvider.h"
#include "tests/support/TestSupport.h"

#include <chrono>
#include <string>
#include <thread>

namespace vtest {

class PlatformTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        quorvia::SdkProvider::ResetForTests();
        if (InstallPlatform()) {
            engine::SimulatedPlatformOptions options = Options();
            _platform = engine::SimulatedPlatform::Install(options);
        }
        engine::GameObject::Create("QuorviaSdk")->AddComponent<quorvia::SdkProvider>();
    }
    void TearDown() override {
        if (_platform) {
            _platform->WaitIdle();
        }
        quorvia::SdkProvider::ResetForTests();
        engine::SimulatedPlatform::Uninstall();
        _platform.reset();
        EngineTest::TearDown();
    }

    virtual bool InstallPlatform() const { return true; }
    virtual engine::SimulatedPlatformOptions Options() const {
        engine::SimulatedPlatformOptions options;
        options.cloudFolder = cloudFolder();
        options.deviceId = "device-a";
        options.minDelay = options.maxDelay = std::chrono::milliseconds(1);
        return options;
    }
    std::string cloudFolder() const { return (_folder.path() / "cloud").string(); }

    quorvia::IBlobStoreApi& Blobs() { return quorvia::QuorviaGamesSdk::Instance().BlobStoreApi(); }
    quorvia::IProfilesApi& Profiles() { return quorvia::QuorviaGamesSdk::Instance().ProfilesApi(); }

    // Frames until the answer arrives; the platform answers in real time.
    template <typename T>
    T Await(const quorvia::Future<T>& future) {
        for (int i = 0; i < 5000 && !future.IsCompleted(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frames(1);
        }
        EXPECT_TRUE(future.IsCompleted()) << "no answer within 5000 frames";
        return future.Result().value();
    }

    static quorvia::BlobContainer Blob(const std::string& text) {
        return quorvia::BlobContainer(quorvia::BlobContainer::Bytes(text.begin(), text.end()));
    }
    static std::string Text(const std::optional<quorvia::BlobContainer>& container) {
        if (!container || !container->Blob()) {
            return "<absent>";
        }
        return std::string(container->Blob()->begin(), container->Blob()->end());
    }

    std::shared_ptr<engine::SimulatedPlatform> _platform;
};

} // namespace vtest
