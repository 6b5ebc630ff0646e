#pragma once
// Effect objects the beam, steal and summon abilities make from designer
// templates at set-up: kept hidden, shown on use, and hidden again by a
// particle deactivator once a one-shot effect has played.
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace virel {

class AbilityEffects {
public:
    // A hidden instance, with a particle deactivator when it is a one-shot effect;
    // none for an unset or unknown template.
    static engine::GameObject* MakeHiddenEffect(const std::string& effectTemplate, const glm::vec3& position,
                                                const glm::quat& rotation, engine::Transform* parent,
                                                bool oneShot = true);
    static void Show(engine::GameObject* effect, bool shown);
    // Hides, then shows at the world point: a one-shot effect plays again from its start.
    static void PlayAt(engine::GameObject* effect, const glm::vec3& position);
    // The rotation that turns `from` onto `to` (both non-zero).
    static glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
};

} // namespace virel
