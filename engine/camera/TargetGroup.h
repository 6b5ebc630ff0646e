#pragma once
// A weighted list of objects, each with a radius, that a virtual camera frames
// as one. Members with weight 0 or whose object is gone count for nothing.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

class TargetGroup final : public Component {
public:
    struct Target {
        Ref<GameObject> object;
        float weight = 1.0f;
        float radius = 0.0f;

        Transform* target() const;
    };

    const std::vector<Target>& Targets() const { return _targets; }
    void SetTargets(const std::vector<Target>& targets) { _targets = targets; }
    void AddMember(Transform* target, float weight, float radius);
    void Clear() { _targets.clear(); }
    // Index of the first entry naming this transform, or -1.
    int FindMember(const Transform* target) const;
    // Out-of-range indices are ignored.
    void SetWeight(int index, float weight);
    void SetRadius(int index, float radius);

    // True when no member counts.
    bool IsEmpty() const;
    // The weight-averaged position of the members that count; the object's own position when empty.
    glm::vec3 Center() const;
    // Smallest distance from Center() that holds every counting member's sphere.
    float Radius() const;

private:
    std::vector<Target> _targets;
};

} // namespace engine
