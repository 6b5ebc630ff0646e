#pragma once
// The cloud service over the simulated platform: the provider and account system
// of this edition, a private cloud folder and a second device's view of that cloud.
#include <filesystem>
#include <functional>
#include <optional>

#include "engine/io/Application.h"
#include "engine/platform/Base64.h"
#include "kestrel/cloud/BaseCloudSystem.h"
#include "kestrel/cloud/CloudConfig.h"
#include "kestrel/cloud/CloudDeviceInfo.h"
#include "kestrel/cloud/CloudFileUtils.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/quorvia/QuorviaConfig.h"
#include "kestrel/quorvia/QuorviaSignInReport.h"
#include "kestrel/quorvia/QuorviaSystem.h"
#include "tests/platform/PlatformFixture.h"

namespace qvtest {

struct Answer {
    int calls = 0;
    kestrel::ResultCode code = kestrel::ResultCode::Failure;
    kestrel::CloudResponseData data;
};

class QuorviaCloudTest : public vtest::PlatformTest {
protected:
    static constexpr const char* Player = "qv-player-1";

    void SetUp() override {
        kestrel::QuorviaSignInReport::ResetForTests();
        vtest::PlatformTest::SetUp();
        engine::Application::SetDataPath((_folder.path() / "resources").string());
        kestrel::CloudDeviceInfo::SetDeviceUniqueIdentifierOverride("device-a");
    }
    void TearDown() override {
        kestrel::CloudDeviceInfo::SetDeviceUniqueIdentifierOverride(std::nullopt);
        vtest::PlatformTest::TearDown();
        kestrel::QuorviaSignInReport::ResetForTests();
    }

    kestrel::CloudService* StartService() {
        auto config = std::make_shared<kestrel::CloudConfig>();
        config->platformConfig = std::make_shared<kestrel::QuorviaConfig>();
        engine::GameObject* object = engine::GameObject::Create("Cloud");
        object->SetActive(false);
        _service = object->AddComponent<kestrel::CloudService>();
        _service->SetConfig(config);
        object->SetActive(true);
        return _service;
    }

    kestrel::BaseCloudSystem& Provider() { return *_service->GetSystem<kestrel::BaseCloudSystem>(); }

    kestrel::ResponseDelegate Track(Answer& answer) {
        return [&answer](kestrel::ResultCode code, const kestrel::CloudResponseData& data) {
            ++answer.calls;
            answer.code = code;
            answer.data = data;
        };
    }

    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int frame = 0; frame < maxFrames && !done(); ++frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frames(1);
        }
        return done();
    }
    // Lets every answer in flight arrive.
    void Settle() {
        for (int i = 0; i < 20; ++i) {
            _platform->WaitIdle();
            Frames(1);
        }
    }

    std::string LocalFile(const std::string& name, const std::string& text) {
        const std::filesystem::path path = _folder.path() / "local" / name;
        std::filesystem::create_directories(path.parent_path());
        kestrel::CloudFileUtils::FileWriteBytes(path.string(), kestrel::Bytes(text.begin(), text.end()));
        return path.string();
    }
    static std::string FileText(const std::string& path) {
        kestrel::Bytes bytes;
        if (!kestrel::CloudFileUtils::FileReadBytes(path, bytes)) {
            return "<unreadable>";
        }
        return std::string(bytes.begin(), bytes.end());
    }

    // The same cloud seen from another device of the player.
    engine::SimulatedBlobStore OtherDevice() const {
        return engine::SimulatedBlobStore(cloudFolder(), "device-b", engine::SimulatedBlobStore::Limits{});
    }
    static std::string Decoded(const std::optional<engine::SimulatedBlobStore::Copy>& copy) {
        if (!copy || !copy->base64) {
            return "<absent>";
        }
        const auto bytes = engine::Base64::Decode(*copy->base64);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<undecodable>";
    }

    kestrel::CloudService* _service = nullptr;
};

} // namespace qvtest
