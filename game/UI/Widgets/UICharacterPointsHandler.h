#pragma once
// A row of point pips: the first `points` full, the rest up to the maximum shown as lost.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace virel {

class UICharacterPointPip;
enum class Team : int;

class UICharacterPointsHandler : public engine::Component {
public:
    // A row of `count` round pips of `size` on the parent, at `position` from `anchor`, left to right.
    static UICharacterPointsHandler* Make(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                                          glm::vec2 position, int count, float size);

    void SetPips(std::vector<engine::Ref<UICharacterPointPip>> pips) { _pips = std::move(pips); }
    const std::vector<engine::Ref<UICharacterPointPip>>& Pips() const { return _pips; }

    void SetPoints(int points, int maxHP, bool withEffect, Team team);

private:
    std::vector<engine::Ref<UICharacterPointPip>> _pips;
};

} // namespace virel
