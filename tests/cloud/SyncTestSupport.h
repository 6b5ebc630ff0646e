#pragma once
// A device for the sync tests: the cloud service over the threaded test cloud,
// signed in, in its own persistent folder with its own device identifier.
// Several devices share one store; one runs at a time.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/io/PlayerPrefs.h"
#include "kestrel/cloud/CloudPreferences.h"
#include "kestrel/cloud/ISaveSlotSystem.h"
#include "kestrel/cloud/Requests.h"
#include "kestrel/cloud/SyncCloudSystem.h"
#include "kestrel/cloud/SyncDeleteSystem.h"
#include "kestrel/cloud/SyncDownloadSystem.h"
#include "kestrel/cloud/SyncFileReader.h"
#include "kestrel/cloud/SyncResolveSystem.h"
#include "kestrel/cloud/SyncUploadSystem.h"
#include "kestrel/cloud/SyncFileWriter.h"
#include "tests/cloud/CloudTestSupport.h"
#include "tests/cloud/ThreadedTestCloud.h"

namespace cloudtest {

struct DeviceOptions {
    bool checkDeviceUniqueId = false;
    bool useSafeCommit = false;
    int maxUploadLimit = 1;
};

class SyncTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        _store = std::make_shared<TestCloudStore>();
        // Devices keep their folders in memory when the machine has it: every save waits
        // for the disk twice, and these tests save hundreds of times.
        _devices = _folder.path();
        std::string shm = "/dev/shm/virel-cloud-XXXXXX";
        if (fs::is_directory("/dev/shm") && ::mkdtemp(shm.data()) != nullptr) {
            _devices = shm;
        }
    }
    void TearDown() override {
        StopDevice();
        CloudTest::TearDown();
        if (_devices != _folder.path()) {
            std::error_code ec;
            fs::remove_all(_devices, ec);
        }
    }

    // Starts (or restarts) the device: its folder, its identifier, a new service, signed in.
    kestrel::CloudService* StartDevice(const std::string& device, DeviceOptions options = {}) {
        StopDevice();
        engine::Application::SetPersistentDataPath((_devices / ("device-" + device)).string());
        engine::PlayerPrefs::Reload();
        kestrel::CloudDeviceInfo::SetDeviceUniqueIdentifierOverride(device);
        auto platform = std::make_shared<TestPlatformConfig>();
        platform->makeProvider = [this](kestrel::CloudService* service) {
            auto provider = std::make_shared<TestCloudSystem>(service, _store);
            _provider = provider.get();
            return provider;
        };
        auto config = MakeConfig(platform);
        config->SetCheckDeviceUniqueId(options.checkDeviceUniqueId);
        config->SetUseSafeCommit(options.useSafeCommit);
        config->maxUploadLimit = options.maxUploadLimit;
        _service = StartService(config);
        _service->OnAccountChanged().Add([this](const std::string& previous, const std::string& next) {
            if (!previous.empty() && previous != next) {
                _service->ResetAndReinitialise();
            }
        });
        _service->Authenticate(nullptr);
        return _service;
    }

    // The app goes to the background (preferences written) and is then closed.
    void StopDevice() {
        if (_service == nullptr) {
            return;
        }
        eng().SetApplicationPause(true);
        engine::Object::DestroyImmediate(_service->gameObject());
        _service = nullptr;
        _provider = nullptr;
    }

    kestrel::ISaveSlotSystem* Slots() const { return _service->GetSaveSlots(); }
    kestrel::ISaveSlot* Slot(int index) const { return Slots()->SaveSlots()[static_cast<std::size_t>(index)].get(); }
    kestrel::SyncCloudSystem* Sync() const { return _service->GetSystem<kestrel::SyncCloudSystem>(); }
    kestrel::CloudPreferences* Preferences() const { return _service->GetComponentData<kestrel::CloudPreferences>(); }

    // Frames until no request is queued, in flight or undelivered.
    bool Settle(int maxFrames = 3000) {
        return RunUntil([this] { return Idle(); }, maxFrames);
    }
    bool Idle() const {
        auto* sync = Sync();
        const auto* requests = _service->GetComponentData<kestrel::Requests>();
        return _provider->Outstanding() == 0 && requests->Count() == 0 &&
               sync->UploadSystem()->QueueCount() == 0 && sync->DownloadSystem()->QueueCount() == 0 &&
               !sync->DownloadSystem()->IsRequestAllIdsPending() &&
               _service->GetSystem<kestrel::SyncDeleteSystem>()->QueueCount() == 0 &&
               _service->GetSystem<kestrel::SyncResolveSystem>()->QueueCount() == 0;
    }

    std::string LocalPayload(int slot = 0) {
        const std::optional<kestrel::Bytes> data = Slots()->GetData(Slot(slot), 0);
        return data ? Text(*data) : std::string("(none)");
    }
    std::string CloudPayload(const std::string& id, const std::string& account = "PlayerA") {
        const std::optional<TestCloudStore::Entry> entry = _store->Get(account, id);
        if (!entry) {
            return "(none)";
        }
        kestrel::CloudMetadataPtr metadata;
        std::size_t offset = 0;
        if (!kestrel::SyncFileReader::Decode(entry->file, metadata, &offset)) {
            return "(unreadable)";
        }
        return std::string(entry->file.begin() + static_cast<std::ptrdiff_t>(offset), entry->file.end());
    }
    // A copy in the cloud as another device wrote it.
    std::string PutCloudCopy(const std::string& id, const std::string& payload, const std::string& device,
                             const std::string& timeStamp, const std::string& account = "PlayerA") {
        kestrel::CloudMetadataPtr metadata = kestrel::CloudMetadata::Create("1.0");
        metadata->SetString("TimeStamp", timeStamp);
        metadata->SetString("DeviceUniqueIdentifier", device);
        kestrel::Bytes file;
        EXPECT_TRUE(kestrel::SyncFileWriter::Encode(*metadata, Text(payload), file));
        return _store->Put(account, id, file);
    }

    fs::path _devices;
    std::shared_ptr<TestCloudStore> _store;
    kestrel::CloudService* _service = nullptr;
    TestCloudSystem* _provider = nullptr;
    CallbackLedger _ledger;
};

} // namespace cloudtest
