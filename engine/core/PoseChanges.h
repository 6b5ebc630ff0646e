#pragma once
// A count of every change to an object's pose or layer anywhere: a cache that depends on
// poses and layers alone (the physics world's sync) may skip its walk while the count holds.
#include <cstdint>

namespace engine {

class PoseChanges {
public:
    static std::uint64_t Count() { return _count; }
    // Called by every pose and layer change.
    static void Note() { ++_count; }
    // A count of every change of a parent anywhere, for what depends on the hierarchy alone.
    static std::uint64_t HierarchyCount() { return _hierarchyCount; }
    static void NoteHierarchy() { ++_hierarchyCount; }

private:
    static std::uint64_t _count;
    static std::uint64_t _hierarchyCount;
};

} // namespace engine
