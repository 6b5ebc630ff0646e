#include "game/AbilityComponents/PeoplePersonVFX.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PeoplePersonVFX);

namespace {

constexpr const char* kArrowFields[PeoplePersonVFX::kDirectionCount] = {
    "_north", "_northEast", "_east", "_southEast", "_south", "_southWest", "_west", "_northWest"};

} // namespace

void PeoplePersonVFX::Serialize(engine::Archive& archive) {
    for (int i = 0; i < kDirectionCount; ++i) {
        archive.Field(kArrowFields[i], _arrowPaths[i]);
    }
}

void PeoplePersonVFX::Awake() {
    for (int i = 0; i < kDirectionCount; ++i) {
        if (_arrowPaths[i].empty()) {
            continue;
        }
        engine::Transform* arrow = transform()->Find(_arrowPaths[i]);
        if (arrow == nullptr) {
            engine::Debug::LogError(std::string("PeoplePersonVFX: no child '") + _arrowPaths[i] + "' for " +
                                    kArrowFields[i]);
            continue;
        }
        _arrows[i] = arrow->gameObject();
    }
}

engine::GameObject* PeoplePersonVFX::Arrow(int index) const {
    return index >= 0 && index < kDirectionCount ? _arrows[index].get() : nullptr;
}

void PeoplePersonVFX::Show(const glm::vec3& position, int directions) {
    transform()->SetPosition(position);
    gameObject()->SetActive(directions != None);
    for (int i = 0; i < kDirectionCount; ++i) {
        if (engine::GameObject* arrow = _arrows[i].get()) {
            arrow->SetActive((directions & (1 << i)) != 0);
        }
    }
}

void PeoplePersonVFX::Hide() { gameObject()->SetActive(false); }

} // namespace virel
