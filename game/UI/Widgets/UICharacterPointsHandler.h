#pragma once
// A row of point pips: the first `points` full, the rest up to the maximum shown as lost.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace virel {

class UICharacterPointPip;
enum class Team : int;

class UICharacterPointsHandler : public engine::Component {
public:
    void SetPips(std::vector<engine::Ref<UICharacterPointPip>> pips) { _pips = std::move(pips); }
    const std::vector<engine::Ref<UICharacterPointPip>>& Pips() const { return _pips; }

    void SetPoints(int points, int maxHP, bool withEffect, Team team);

private:
    std::vector<engine::Ref<UICharacterPointPip>> _pips;
};

} // namespace virel
