#pragma once
// The designer asset of one platform: it makes the cloud provider and the
// account system. Platforms register their asset type by name so the cloud
// configuration can name it in data ("platformConfig": {"type": "OfflineConfig"}).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "kestrel/cloud/ISystem.h"

namespace kestrel {

class AccountSystem;
class BaseCloudSystem;

class BaseCloudConfig : public IComponentData {
public:
    using Factory = std::function<std::shared_ptr<BaseCloudConfig>()>;

    void Reset() override {}
    virtual std::shared_ptr<BaseCloudSystem> CreateCloudServiceProvider() = 0;
    virtual std::shared_ptr<AccountSystem> CreateAccountSystem() = 0;
    virtual std::vector<std::string> GetAdditionalScriptingSymbols() const { return {}; }
    virtual std::string InspectorTitle() const { return "Title Label"; }
    virtual void CreateAdditionResources(const std::string& installPath) {}

    // Reads the asset's own designer fields; unknown keys are ignored.
    virtual void ReadFields(const engine::Json& json) {}

    static bool RegisterType(const std::string& name, Factory factory);
    // Null (logged) for a name nobody registered.
    static std::shared_ptr<BaseCloudConfig> Create(const std::string& name);
};

} // namespace kestrel

#define KESTREL_REGISTER_CLOUD_PLATFORM(Type)                                                           \
    static const bool kestrel_cloud_platform_##Type =                                                   \
        ::kestrel::BaseCloudConfig::RegisterType(#Type, [] { return std::make_shared<Type>(); })
