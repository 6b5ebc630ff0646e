#include "game/UI/Widgets/UICharacterPointsHandler.h"

#include "engine/core/ComponentRegistry.h"
#include "game/UI/Widgets/UICharacterPointPip.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(UICharacterPointsHandler);

void UICharacterPointsHandler::SetPoints(int points, int maxHP, bool withEffect, Team team) {
    for (int i = 0; i < static_cast<int>(_pips.size()); ++i) {
        UICharacterPointPip* pip = _pips[i].get();
        if (pip == nullptr) {
            continue;
        }
        if (i < points) {
            pip->SetPipActive(withEffect, team);
        } else {
            pip->SetPipInactive(withEffect, i < maxHP);
        }
    }
}

} // namespace virel
