#pragma once
// The enabled virtual cameras of one engine, in the order they were enabled;
// created with the engine's systems on first use.
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

class VirtualCamera;

class VirtualCameraRegistry final : public EngineSystem {
public:
    // The current engine's registry, made on first use.
    static VirtualCameraRegistry& Get();

    void Add(VirtualCamera* camera);
    void Remove(VirtualCamera* camera);
    // The highest priority among enabled cameras on active objects; on a tie the
    // one enabled last. Null when none.
    VirtualCamera* Live() const;
    int Count() const;

private:
    struct Entry {
        Ref<VirtualCamera> camera;
        std::uint64_t order = 0;
    };
    std::vector<Entry> _entries;
    std::uint64_t _nextOrder = 0;
};

} // namespace engine
