#include "engine/physics/CompoundCollider.h"

#include <limits>

#include <btBulletCollisionCommon.h>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletConvert.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CompoundCollider);

namespace {

bool ValidBox(const CompoundCollider::Box& box) {
    return box.size.x >= 0.0f && box.size.y >= 0.0f && box.size.z >= 0.0f;
}

bool ReadVec3(const Json& value, glm::vec3& out) {
    if (!value.is_array() || value.size() != 3) {
        return false;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number()) {
            return false;
        }
        out[static_cast<int>(i)] = value[i].get<float>();
    }
    return true;
}

} // namespace

void CompoundCollider::SetBoxes(std::vector<Box> boxes) {
    for (const Box& box : boxes) {
        if (!ValidBox(box)) {
            Debug::LogError("CompoundCollider: box sizes must not be negative", this);
            return;
        }
    }
    _boxes = std::move(boxes);
    ShapeChanged();
}

void CompoundCollider::AddBox(const glm::vec3& center, const glm::vec3& size) {
    std::vector<Box> boxes = _boxes;
    boxes.push_back(Box{center, size});
    SetBoxes(std::move(boxes));
}

glm::vec3 CompoundCollider::ClosestPoint(const glm::vec3& point) const {
    const glm::vec3 scale = transform()->lossyScale();
    const glm::vec3 position = WorldPosition();
    const glm::quat rotation = WorldRotation();
    glm::vec3 best = position;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Box& box : _boxes) {
        const glm::vec3 candidate = BoxCollider::ClosestPointOnBox(point, position + rotation * (box.center * scale),
                                                                   rotation, box.size * glm::abs(scale) * 0.5f);
        const glm::vec3 d = candidate - point;
        const float distance = glm::dot(d, d);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

Bounds CompoundCollider::bounds() const {
    const glm::vec3 scale = transform()->lossyScale();
    const glm::vec3 position = WorldPosition();
    const glm::quat rotation = WorldRotation();
    if (_boxes.empty()) {
        return Bounds(position, glm::vec3(0.0f));
    }
    Bounds result;
    for (std::size_t i = 0; i < _boxes.size(); ++i) {
        const Box& box = _boxes[i];
        const Bounds part = BoxCollider::BoxBounds(position + rotation * (box.center * scale), rotation,
                                                   box.size * glm::abs(scale) * 0.5f);
        if (i == 0) {
            result = part;
        } else {
            result.Encapsulate(part);
        }
    }
    return result;
}

void CompoundCollider::Serialize(Archive& archive) {
    Collider::Serialize(archive);
    if (archive.IsWriting()) {
        Json boxes = Json::array();
        for (const Box& box : _boxes) {
            boxes.push_back({{"center", {box.center.x, box.center.y, box.center.z}},
                             {"size", {box.size.x, box.size.y, box.size.z}}});
        }
        (*archive.output())["boxes"] = std::move(boxes);
        return;
    }
    const Json* input = archive.input();
    if (input == nullptr || !input->is_object()) {
        return;
    }
    auto it = input->find("boxes");
    if (it == input->end()) {
        return;
    }
    std::vector<Box> boxes;
    bool valid = it->is_array();
    if (valid) {
        for (const Json& entry : *it) {
            Box box;
            if (!entry.is_object()) {
                valid = false;
                break;
            }
            if (auto center = entry.find("center"); center != entry.end() && !ReadVec3(*center, box.center)) {
                valid = false;
                break;
            }
            if (auto size = entry.find("size"); size != entry.end() && !ReadVec3(*size, box.size)) {
                valid = false;
                break;
            }
            if (!ValidBox(box)) {
                valid = false;
                break;
            }
            boxes.push_back(box);
        }
    }
    if (!valid) {
        Debug::LogError(archive.context() + ": field 'boxes' must be a list of {\"center\", \"size\"} with sizes >= 0",
                        this);
        return;
    }
    _boxes = std::move(boxes);
    ShapeChanged();
}

std::vector<Collider::Part> CompoundCollider::BuildParts(const glm::vec3& scale) const {
    std::vector<Part> parts;
    parts.reserve(_boxes.size());
    for (const Box& box : _boxes) {
        Part part;
        part.shape = BoxCollider::MakeBoxShape(box.size * glm::abs(scale) * 0.5f);
        part.local = btTransform(btQuaternion::getIdentity(), ToBt(box.center * scale));
        parts.push_back(std::move(part));
    }
    return parts;
}

} // namespace engine
