#pragma once
// The platform-neutral cloud-save service: one long-lived scene manager owning
// the components (plain data by type) and the systems (initialised once,
// stepped every frame) that make up the cloud-save framework. Main thread only;
// a provider that answers on its own threads hands its answers over through
// PostToMainThread (BaseCloudSystem does this by itself).
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/cloud/AuthenticationResponseData.h"
#include "kestrel/cloud/Components.h"
#include "kestrel/cloud/IAccount.h"
#include "kestrel/cloud/Systems.h"
#include "kestrel/core/Service.h"

namespace kestrel {

class AccountSystem;
class CloudConfig;
class IBaseCloud;
class ISaveSlotSystem;
class ISyncCloud;
class SaveSlotsSystem;

class CloudService : public Service<CloudService> {
public:
    CloudService();
    ~CloudService() override;

    // The registered service, or null; never logs.
    static CloudService* Registered();

    // A scene may give the configuration inline as the field "_config" (the asset's JSON form).
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    // The configuration the service initialises with; set before the component wakes
    // (as a scene would), else the resources asset "Kestrel Cloud Config" is used.
    void SetConfig(std::shared_ptr<CloudConfig> config) { _config = std::move(config); }
    void InitWithCloudConfig(std::shared_ptr<CloudConfig> config);

    void Authenticate(AuthenticationResponseDelegate callback);
    bool IsAuthenticated() const;
    std::string AccountId() const;
    AccountChanged& OnAccountChanged();
    void BlockCloudRequests(bool block);
    void ResetAndReinitialise();
    void ClearPersistentData();

    ISaveSlotSystem* GetSaveSlots() const;
    IAccount* GetAccountSystem() const;
    CloudConfig* GetCloudConfig() const { return _config.get(); }
    std::string GetPersistentDataPath() const;
    std::string GetPreferencesPath() const;
    void LoadPreferences();
    void SavePreferences();
    void SetLogging(bool showLogs);
    void InitialiseSystems();
    IBaseCloud* GetBaseCloud() const;
    ISyncCloud* GetSyncCloud() const;

    template <typename T>
    void AddComponentData(std::shared_ptr<T> data) {
        if (_components) {
            _components->Add<T>(std::move(data));
        }
    }
    template <typename T>
    T* GetComponentData() const {
        return _components ? _components->GetComponentData<T>() : nullptr;
    }
    template <typename T>
    bool HasComponentData() const {
        return _components && _components->HasComponent<T>();
    }
    template <typename T>
    void RemoveComponentData() {
        if (_components) {
            _components->Remove<T>();
        }
    }
    template <typename T>
    void AddSystem(std::shared_ptr<T> system) {
        if (_systems) {
            _systems->Add<T>(std::move(system));
        }
    }
    template <typename T>
    T* GetSystem() const {
        return _systems ? _systems->GetSystem<T>() : nullptr;
    }

    bool Initialised() const { return _initialised; }
    void SetInitialised(bool initialised) { _initialised = initialised; }

    // The thread the service was made on: the engine's main thread.
    bool IsMainThread() const { return std::this_thread::get_id() == _mainThread; }
    // Safe from any thread; run on the main thread in the service's next frame step.
    void PostToMainThread(std::function<void()> work);

private:
    void RunMainThreadWork();

    std::unique_ptr<Systems> _systems;
    std::unique_ptr<Components> _components;
    bool _initialised = false;
    std::shared_ptr<CloudConfig> _config;
    std::shared_ptr<SaveSlotsSystem> _saveSlotsSystem;
    std::shared_ptr<AccountSystem> _accountSystem;
    bool _calledAuthenticated = false;

    bool _isDuplicate = false;
    AccountChanged _noAccountEvent;
    std::thread::id _mainThread;
    std::mutex _mainThreadMutex;
    std::vector<std::function<void()>> _mainThreadWork;
};

} // namespace kestrel
