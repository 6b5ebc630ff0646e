#include "game/Core/BoardItems/Dreamcoat.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/MetaGame/RunManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(Dreamcoat);

std::vector<Dreamcoat*>& Dreamcoat::InstanceList() {
    static std::vector<Dreamcoat*> instances = [] {
        std::vector<Dreamcoat*> list;
        list.reserve(2);
        return list;
    }();
    return instances;
}

void Dreamcoat::Serialize(engine::Archive& archive) {
    engine::Renderer::MaterialField(archive, "_dreamcoatMaterial", _dreamcoatMaterial);
}

void Dreamcoat::Awake() {
    _renderer = gameObject()->GetComponent<engine::Renderer>();
    if (!_renderer) {
        VirelLog::Error("Dreamcoat on '" + gameObject()->name() + "' has no renderer to dress");
    }
    std::vector<Dreamcoat*>& instances = InstanceList();
    if (std::find(instances.begin(), instances.end(), this) == instances.end()) {
        instances.push_back(this);
    }
}

void Dreamcoat::OnDestroy() { std::erase(InstanceList(), this); }

bool Dreamcoat::ShouldWearDreamcoat() {
    if (!kestrel::Service<RunManager>::IsValid() || !kestrel::Service<MatchManager>::IsValid()) {
        return false;
    }
    const RunManager* run = kestrel::Service<RunManager>::Instance();
    if (run->CurrentChapterIndex() != kDreamcoatChapter || run->InChallengeFloor() || run->CurrentLevelIndex() == 0) {
        return false;
    }
    const LevelData* level = kestrel::Service<MatchManager>::Instance()->CurrentLevel();
    return level != nullptr && !level->IsRestFloor;
}

void Dreamcoat::Start() {
    if (ShouldWearDreamcoat()) {
        ApplyMaterial();
    }
}

void Dreamcoat::ApplyMaterial() {
    engine::Renderer* renderer = _renderer.get();
    if (renderer == nullptr || renderer->sharedMaterials().size() <= 1) {
        return;
    }
    std::vector<std::shared_ptr<engine::Material>> materials = renderer->sharedMaterials();
    materials[1] = _dreamcoatMaterial;
    renderer->SetSharedMaterials(std::move(materials));
}

void Dreamcoat::PutItOnVirel() {
    // A copy: applying never changes the registry, but a listener might.
    const std::vector<Dreamcoat*> instances = InstanceList();
    for (Dreamcoat* dreamcoat : instances) {
        dreamcoat->ApplyMaterial();
    }
}

} // namespace virel
