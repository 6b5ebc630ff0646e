#include "kestrel/cloud/CloudService.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/io/PlayerPrefs.h"
#include "kestrel/cloud/AccountSystem.h"
#include "kestrel/cloud/BaseCloudSystem.h"
#include "kestrel/cloud/CloudConfig.h"
#include "kestrel/cloud/CloudConstant.h"
#include "kestrel/cloud/CloudFileSystem.h"
#include "kestrel/cloud/CloudFileUtils.h"
#include "kestrel/cloud/CloudLog.h"
#include "kestrel/cloud/CloudPreferences.h"
#include "kestrel/cloud/LocalCacheData.h"
#include "kestrel/cloud/LocalStorageData.h"
#include "kestrel/cloud/OfflineConfig.h"
#include "kestrel/cloud/PathData.h"
#include "kestrel/cloud/Requests.h"
#include "kestrel/cloud/SaveSlotsData.h"
#include "kestrel/cloud/SaveSlotsSystem.h"
#include "kestrel/cloud/SyncCloudState.h"
#include "kestrel/cloud/SyncCloudSystem.h"
#include "kestrel/cloud/SyncDeleteSystem.h"
#include "kestrel/cloud/SyncDownloadSystem.h"
#include "kestrel/cloud/SyncFileOperationSystem.h"
#include "kestrel/cloud/SyncResolveSystem.h"
#include "kestrel/cloud/SyncUploadSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "kestrel/core/D.h"

namespace kestrel {

ENGINE_REGISTER_COMPONENT(CloudService);

CloudService::CloudService() : _mainThread(std::this_thread::get_id()) {}

CloudService::~CloudService() = default;

CloudService* CloudService::Registered() { return IsValid() ? Instance() : nullptr; }

void CloudService::Serialize(engine::Archive& archive) {
    const engine::Json* fields = archive.IsReading() ? archive.input() : nullptr;
    if (fields == nullptr || !fields->is_object()) {
        return;
    }
    const auto it = fields->find("_config");
    if (it != fields->end() && it->is_object()) {
        _config = CloudConfig::FromJson(*it);
    }
}

void CloudService::Awake() {
    CloudService* registered = Registered();
    if (registered != nullptr && registered != this) {
        // Inert from now on, and gone at the end of the frame; the first service keeps serving.
        _isDuplicate = true;
        engine::Object::Destroy(gameObject());
        return;
    }
    _mainThread = std::this_thread::get_id();
    Register();
    engine::DontDestroyOnLoad(gameObject());
    InitWithCloudConfig(_config);
}

void CloudService::OnDestroy() {
    // The slot is left as it is: removing a duplicate must not unregister the first service.
}

void CloudService::InitWithCloudConfig(std::shared_ptr<CloudConfig> config) {
    if (_initialised) {
        return;
    }
    _config = config ? std::move(config) : CloudConfig::LoadFromResources();
    if (!_config) {
        return;
    }
    CloudLog::showLogs = _config->_showLogs;
    if (!_config->platformConfig) {
        D::Error("Kestrel Cloud Config has no platform configuration; saving offline");
        _config->platformConfig = std::make_shared<OfflineConfig>();
    }
    _systems = std::make_unique<Systems>();
    _components = std::make_unique<Components>();

    _components->Add<BaseCloudConfig>(_config->platformConfig)
        .Add<CloudConfig>(_config)
        .Add<PathData>(std::make_shared<PathData>())
        .Add<Requests>(std::make_shared<Requests>())
        .Add<LocalStorageData>(std::make_shared<LocalStorageData>())
        .Add<LocalCacheData>(std::make_shared<LocalCacheData>())
        .Add<SyncCloudState>(std::make_shared<SyncCloudState>())
        .Add<SaveSlotsData>(std::make_shared<SaveSlotsData>())
        .Add<CloudPreferences>(std::make_shared<CloudPreferences>());

    // Order matters: the sync engine finds the file side when made, each queue the sync engine.
    _systems->Add<CloudFileSystem>(std::make_shared<CloudFileSystem>(this));
    _systems->Add<SyncFileOperationSystem>(std::make_shared<SyncFileOperationSystem>(this));
    _systems->Add<SyncCloudSystem>(std::make_shared<SyncCloudSystem>(this));
    _systems->Add<SyncUploadSystem>(std::make_shared<SyncUploadSystem>(this));
    _systems->Add<SyncDownloadSystem>(std::make_shared<SyncDownloadSystem>(this));
    _systems->Add<SyncDeleteSystem>(std::make_shared<SyncDeleteSystem>(this));
    _systems->Add<SyncResolveSystem>(std::make_shared<SyncResolveSystem>(this));
    _saveSlotsSystem = std::make_shared<SaveSlotsSystem>(this);
    _systems->Add<SaveSlotsSystem>(_saveSlotsSystem);

    std::shared_ptr<BaseCloudSystem> provider = _config->CreateCloudServiceProvider();
    std::shared_ptr<AccountSystem> account = _config->CreateAccountSystem();
    if (!provider || !account) {
        D::Error("The cloud platform configuration made no provider or account system; saving offline");
        OfflineConfig offline;
        if (!provider) {
            provider = offline.CreateCloudServiceProvider();
        }
        if (!account) {
            account = offline.CreateAccountSystem();
        }
    }
    _systems->Add<BaseCloudSystem>(provider);
    _accountSystem = account;
    _systems->Add<AccountSystem>(account);

    _systems->Initialise();
    LoadPreferences();
    _saveSlotsSystem->PopulateSaveSlotsArray();
    _initialised = true;
}

void CloudService::Update() {
    if (_isDuplicate || !_initialised) {
        return;
    }
    _systems->Execute();
    RunMainThreadWork();
}

void CloudService::OnApplicationPause(bool paused) {
    if (_isDuplicate) {
        return;
    }
    if (paused) {
        SavePreferences();
        return;
    }
    if (_initialised && _calledAuthenticated && _accountSystem) {
        _accountSystem->RecheckAccountId();
    }
}

void CloudService::Authenticate(AuthenticationResponseDelegate callback) {
    if (!_initialised) {
        InitWithCloudConfig(_config);
    }
    _calledAuthenticated = true;
    if (!_accountSystem) {
        D::Error("CloudService.Authenticate: no account system (no cloud configuration found)");
        if (callback) {
            callback(ResultCode::Failure, AuthenticationResponseData(std::string(), -1, "no account system", std::string()));
        }
        return;
    }
    _accountSystem->Authenticate(std::move(callback));
}

bool CloudService::IsAuthenticated() const { return _accountSystem && _accountSystem->IsAuthenticated(); }

std::string CloudService::AccountId() const { return _accountSystem ? _accountSystem->AccountId() : std::string(); }

AccountChanged& CloudService::OnAccountChanged() {
    return _accountSystem ? _accountSystem->OnAccountChanged() : _noAccountEvent;
}

void CloudService::BlockCloudRequests(bool block) {
    if (SyncCloudState* state = GetComponentData<SyncCloudState>()) {
        state->SetBlockedCloudRequests(block);
    }
}

void CloudService::ResetAndReinitialise() {
    // Change tags and unsent-upload marks set since the last write would otherwise be
    // read back from the file as they were; the folders are still the current account's.
    if (_initialised) {
        SavePreferences();
    }
    _initialised = false;
    if (_components) {
        _components->Reset();
    }
    if (_systems) {
        _systems->Reset();
        _systems->Initialise();
    }
    LoadPreferences();
    _initialised = true;
}

void CloudService::ClearPersistentData() {
    if (CloudFileSystem* files = GetSystem<CloudFileSystem>()) {
        files->ClearPersistentData();
    }
    if (SyncFileOperationSystem* operations = GetSystem<SyncFileOperationSystem>()) {
        operations->RefreshAll();
    }
}

ISaveSlotSystem* CloudService::GetSaveSlots() const { return _saveSlotsSystem.get(); }

IAccount* CloudService::GetAccountSystem() const { return _accountSystem.get(); }

std::string CloudService::GetPersistentDataPath() const {
    const PathData* paths = GetComponentData<PathData>();
    return paths ? paths->GetPersistentDataPath() : std::string();
}

std::string CloudService::GetPreferencesPath() const {
    const PathData* paths = GetComponentData<PathData>();
    if (paths == nullptr || paths->GetPreferencesDataPath().empty()) {
        return std::string();
    }
    return CloudFileUtils::Combine(paths->GetPreferencesDataPath(), CloudConstant::PREFERENCE_FILE_NAME);
}

void CloudService::LoadPreferences() {
    CloudPreferences* preferences = GetComponentData<CloudPreferences>();
    if (preferences == nullptr) {
        return;
    }
    const std::string path = GetPreferencesPath();
    if (path.empty() || !CloudFileUtils::FileExist(path)) {
        if (!path.empty() && !CloudFileUtils::FileWriteText(path, preferences->ToJson())) {
            D::Error("CloudService could not write the cloud preferences", path);
        }
        return;
    }
    std::string text;
    if (!CloudFileUtils::FileReadText(path, text)) {
        D::Error("CloudService could not read the cloud preferences", path);
        return;
    }
    if (!text.empty() && !preferences->LoadFromJson(text)) {
        D::Error("CloudService: the cloud preferences are not readable; keeping the current ones", path);
    }
}

void CloudService::SavePreferences() {
    const CloudPreferences* preferences = GetComponentData<CloudPreferences>();
    const std::string path = GetPreferencesPath();
    if (preferences != nullptr && !path.empty() && !CloudFileUtils::FileWriteText(path, preferences->ToJson())) {
        D::Error("CloudService could not write the cloud preferences", path);
    }
    engine::PlayerPrefs::Save();
}

void CloudService::SetLogging(bool showLogs) {
    if (_config) {
        _config->SetCloudLog(showLogs);
    }
}

void CloudService::InitialiseSystems() {
    if (_systems) {
        _systems->Initialise();
    }
}

IBaseCloud* CloudService::GetBaseCloud() const { return GetSystem<BaseCloudSystem>(); }

ISyncCloud* CloudService::GetSyncCloud() const { return GetSystem<SyncCloudSystem>(); }

void CloudService::PostToMainThread(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(_mainThreadMutex);
    _mainThreadWork.push_back(std::move(work));
}

void CloudService::RunMainThreadWork() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(_mainThreadMutex);
        work.swap(_mainThreadWork);
    }
    for (const auto& item : work) {
        item();
    }
}

} // namespace kestrel
