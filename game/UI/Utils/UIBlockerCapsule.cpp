#include "game/UI/Utils/UIBlockerCapsule.h"

#include <algorithm>
#include <array>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(UIBlockerCapsule);

namespace {
std::vector<UIBlockerCapsule*>& Registry() {
    static std::vector<UIBlockerCapsule*> all = [] {
        std::vector<UIBlockerCapsule*> list;
        list.reserve(16);
        return list;
    }();
    return all;
}
} // namespace

const std::vector<UIBlockerCapsule*>& UIBlockerCapsule::All() { return Registry(); }

void UIBlockerCapsule::Serialize(engine::Archive& archive) {
    std::array<float, 3> centre{Centre.x, Centre.y, Centre.z};
    archive.Field("Centre", centre);
    Centre = glm::vec3(centre[0], centre[1], centre[2]);
    archive.Field("Height", Height);
    archive.Field("Radius", Radius);
}

void UIBlockerCapsule::OnEnable() {
    std::vector<UIBlockerCapsule*>& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) {
        all.push_back(this);
    }
}

void UIBlockerCapsule::OnDisable() { std::erase(Registry(), this); }

} // namespace virel
