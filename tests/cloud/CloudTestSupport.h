#pragma once
// Shared pieces of the cloud-save tests: a platform configuration made of
// functions, an account system signing in whatever account the test names,
// and a fixture that starts the cloud service in a headless engine with a
// private persistent folder.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "kestrel/cloud/AccountSystem.h"
#include "kestrel/cloud/BaseCloudConfig.h"
#include "kestrel/cloud/BaseCloudSystem.h"
#include "kestrel/cloud/CloudConfig.h"
#include "kestrel/cloud/CloudDeviceInfo.h"
#include "kestrel/cloud/CloudFileUtils.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/OfflineCloudSystem.h"
#include "tests/support/TestSupport.h"

namespace cloudtest {

namespace fs = std::filesystem;

// Signs in TestAccountSystem::account; always answers at once.
class TestAccountSystem : public kestrel::AccountSystem {
public:
    static inline std::string account = "PlayerA";

    using AccountSystem::AccountSystem;
    bool IsAuthenticated() const override { return _signedIn; }
    void Authenticate(kestrel::AuthenticationResponseDelegate callback) override {
        _signedIn = true;
        ++authenticateCalls;
        InternalAuthenticateFinished(callback, kestrel::ResultCode::Success, kestrel::AuthenticationResponseData(account));
    }
    int authenticateCalls = 0;

private:
    bool _signedIn = false;
};

class TestPlatformConfig : public kestrel::BaseCloudConfig {
public:
    using ProviderFactory = std::function<std::shared_ptr<kestrel::BaseCloudSystem>(kestrel::CloudService*)>;
    using AccountFactory = std::function<std::shared_ptr<kestrel::AccountSystem>(kestrel::CloudService*)>;

    ProviderFactory makeProvider = [](kestrel::CloudService* service) {
        return std::make_shared<kestrel::OfflineCloudSystem>(service);
    };
    AccountFactory makeAccount = [](kestrel::CloudService* service) {
        return std::make_shared<TestAccountSystem>(service);
    };

    std::shared_ptr<kestrel::BaseCloudSystem> CreateCloudServiceProvider() override {
        return makeProvider(kestrel::CloudService::Registered());
    }
    std::shared_ptr<kestrel::AccountSystem> CreateAccountSystem() override {
        return makeAccount(kestrel::CloudService::Registered());
    }
};

inline std::shared_ptr<kestrel::CloudConfig> MakeConfig(std::shared_ptr<kestrel::BaseCloudConfig> platform) {
    auto config = std::make_shared<kestrel::CloudConfig>();
    config->platformConfig = std::move(platform);
    return config;
}

inline kestrel::Bytes Text(const std::string& text) { return kestrel::Bytes(text.begin(), text.end()); }
inline std::string Text(const kestrel::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class CloudTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        // No "Kestrel Cloud Config" in these resources unless a test writes one.
        engine::Application::SetDataPath((_folder.path() / "resources").string());
        kestrel::CloudDeviceInfo::SetDeviceUniqueIdentifierOverride("device-A");
        TestAccountSystem::account = "PlayerA";
    }
    void TearDown() override {
        kestrel::CloudDeviceInfo::SetDeviceUniqueIdentifierOverride(std::nullopt);
        vtest::EngineTest::TearDown();
    }

    kestrel::CloudService* StartService(std::shared_ptr<kestrel::CloudConfig> config, const std::string& name = "Cloud") {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->SetActive(false);
        auto* service = object->AddComponent<kestrel::CloudService>();
        service->SetConfig(std::move(config));
        object->SetActive(true);
        return service;
    }

    // Frames until done() holds; false when it never did within the frames.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (done()) {
                return true;
            }
            Frames(1);
            if (frame % 4 == 3) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        return done();
    }

    fs::path Persistent() const { return _folder.path() / "persistent"; }
    fs::path CloudRoot() const { return Persistent() / "CloudSave"; }
};

} // namespace cloudtest

namespace cloudtest {

// Counts the calls of every callback handed out, to check each came exactly once.
class CallbackLedger {
public:
    struct Entry {
        int calls = 0;
        kestrel::ResultCode code = kestrel::ResultCode::Failure;
        std::vector<std::string> ids;
    };

    kestrel::SyncResponse Track(std::shared_ptr<Entry>* out = nullptr) {
        auto entry = std::make_shared<Entry>();
        _entries.push_back(entry);
        if (out) {
            *out = entry;
        }
        return [entry](kestrel::ResultCode code, const std::vector<std::string>& ids) {
            ++entry->calls;
            entry->code = code;
            entry->ids = ids;
        };
    }
    int Waiting() const {
        int waiting = 0;
        for (const auto& entry : _entries) {
            waiting += entry->calls == 0 ? 1 : 0;
        }
        return waiting;
    }
    int CalledMoreThanOnce() const {
        int count = 0;
        for (const auto& entry : _entries) {
            count += entry->calls > 1 ? 1 : 0;
        }
        return count;
    }
    std::size_t size() const { return _entries.size(); }

private:
    std::vector<std::shared_ptr<Entry>> _entries;
};

} // namespace cloudtest
