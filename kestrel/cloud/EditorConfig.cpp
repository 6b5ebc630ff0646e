#include "kestrel/cloud/EditorConfig.h"

#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/EditorAccountSystem.h"
#include "kestrel/cloud/EditorBaseCloudSystem.h"
#include "kestrel/core/D.h"

namespace kestrel {

KESTREL_REGISTER_CLOUD_PLATFORM(EditorConfig);

namespace {

void ReadProbability(const engine::Json& json, const char* key, float& field) {
    const auto it = json.find(key);
    if (it == json.end()) {
        return;
    }
    if (!it->is_number() || it->get<double>() < 0.0 || it->get<double>() > 1.0) {
        D::Error("EditorConfig:", key, "must be a number from 0 to 1; keeping", field);
        return;
    }
    field = it->get<float>();
}

} // namespace

std::shared_ptr<BaseCloudSystem> EditorConfig::CreateCloudServiceProvider() {
    return std::make_shared<EditorBaseCloudSystem>(CloudService::Registered());
}

std::shared_ptr<AccountSystem> EditorConfig::CreateAccountSystem() {
    return std::make_shared<EditorAccountSystem>(CloudService::Registered());
}

void EditorConfig::ReadFields(const engine::Json& json) {
    ReadProbability(json, "failProbability", failProbability);
    ReadProbability(json, "conflictProbability", conflictProbability);
}

} // namespace kestrel
