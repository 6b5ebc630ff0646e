#include "engine/camera/TargetGroup.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TargetGroup);

namespace {

bool Counts(const TargetGroup::Target& member) { return member.object && member.weight > 0.0f; }

} // namespace

Transform* TargetGroup::Target::target() const {
    GameObject* owner = object.get();
    return owner != nullptr ? owner->transform() : nullptr;
}

void TargetGroup::AddMember(Transform* target, float weight, float radius) {
    _targets.push_back(Target{Ref<GameObject>(target != nullptr ? target->gameObject() : nullptr), weight, radius});
}

int TargetGroup::FindMember(const Transform* target) const {
    for (std::size_t i = 0; i < _targets.size(); ++i) {
        if (target != nullptr && _targets[i].target() == target) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TargetGroup::SetWeight(int index, float weight) {
    if (index >= 0 && index < static_cast<int>(_targets.size())) {
        _targets[static_cast<std::size_t>(index)].weight = weight;
    }
}

void TargetGroup::SetRadius(int index, float radius) {
    if (index >= 0 && index < static_cast<int>(_targets.size())) {
        _targets[static_cast<std::size_t>(index)].radius = radius;
    }
}

bool TargetGroup::IsEmpty() const { return std::none_of(_targets.begin(), _targets.end(), Counts); }

glm::vec3 TargetGroup::Center() const {
    glm::vec3 sum(0.0f);
    float total = 0.0f;
    for (const Target& member : _targets) {
        if (Counts(member)) {
            sum += member.target()->position() * member.weight;
            total += member.weight;
        }
    }
    return total > 0.0f ? sum / total : transform()->position();
}

float TargetGroup::Radius() const {
    const glm::vec3 center = Center();
    float radius = 0.0f;
    for (const Target& member : _targets) {
        if (Counts(member)) {
            radius = std::max(radius, glm::length(member.target()->position() - center) + std::max(0.0f, member.radius));
        }
    }
    return radius;
}

} // namespace engine
