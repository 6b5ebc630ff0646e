#pragma once
// The people-person aim indicator: one arrow per neighbouring direction that
// holds an ally.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace virel {

class PeoplePersonVFX : public engine::Component {
public:
    enum Direction : int {
        None = 0,
        North = 1,
        NorthEast = 2,
        East = 4,
        SouthEast = 8,
        South = 16,
        SouthWest = 32,
        West = 64,
        NorthWest = 128,
    };
    static constexpr int kDirectionCount = 8;

    void Serialize(engine::Archive& archive) override;
    void Awake() override;

    // Placed at the position; shown with exactly the flagged arrows, hidden without flags.
    void Show(const glm::vec3& position, int directions);
    void Hide();

    // The arrow of bit index 0 (North) to 7 (NorthWest); none when unset.
    engine::GameObject* Arrow(int index) const;

private:
    // Child paths of the arrows, North first, clockwise.
    std::array<std::string, kDirectionCount> _arrowPaths;
    std::array<engine::Ref<engine::GameObject>, kDirectionCount> _arrows;
};

} // namespace virel
