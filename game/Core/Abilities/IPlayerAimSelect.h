#pragma once
// A direction-aimed ability: the player's drag aims it, the release confirms it.
#include <glm/glm.hpp>

namespace virel {

class IPlayerAimSelect {
public:
    virtual ~IPlayerAimSelect() = default;
    // A horizontal unit direction (x, 0, z).
    virtual void Aim(glm::vec3 direction) = 0;
    // True when the ability was used.
    virtual bool ConfirmAim() = 0;
    virtual void CancelAim() = 0;
};

} // namespace virel
