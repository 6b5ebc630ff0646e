#include "engine/camera/VirtualCameraRegistry.h"

#include <algorithm>

#include "engine/camera/VirtualCamera.h"

namespace engine {

VirtualCameraRegistry& VirtualCameraRegistry::Get() {
    Engine& engine = Engine::Current();
    if (VirtualCameraRegistry* existing = engine.FindSystem<VirtualCameraRegistry>()) {
        return *existing;
    }
    return *engine.CreateSystem<VirtualCameraRegistry>();
}

void VirtualCameraRegistry::Add(VirtualCamera* camera) {
    Remove(camera);
    _entries.push_back(Entry{Ref<VirtualCamera>(camera), ++_nextOrder});
}

void VirtualCameraRegistry::Remove(VirtualCamera* camera) {
    std::erase_if(_entries, [camera](const Entry& entry) { return !entry.camera || entry.camera.get() == camera; });
}

VirtualCamera* VirtualCameraRegistry::Live() const {
    VirtualCamera* best = nullptr;
    std::uint64_t bestOrder = 0;
    for (const Entry& entry : _entries) {
        VirtualCamera* camera = entry.camera.get();
        if (camera == nullptr || !camera->isActiveAndEnabled()) {
            continue;
        }
        if (best == nullptr || camera->Priority() > best->Priority() ||
            (camera->Priority() == best->Priority() && entry.order > bestOrder)) {
            best = camera;
            bestOrder = entry.order;
        }
    }
    return best;
}

int VirtualCameraRegistry::Count() const {
    return static_cast<int>(std::count_if(_entries.begin(), _entries.end(),
                                          [](const Entry& entry) { return static_cast<bool>(entry.camera); }));
}

} // namespace engine
