#include "game/Core/BoardItems/SlowTrap.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SlowTrap);

std::vector<SlowTrap*>& SlowTrap::ActiveTrapList() {
    static std::vector<SlowTrap*> traps = [] {
        std::vector<SlowTrap*> list;
        list.reserve(8);
        return list;
    }();
    return traps;
}

void SlowTrap::Serialize(engine::Archive& archive) {
    archive.Field("_onSlowEffectTemplate", _onSlowEffectTemplate);
    archive.Field("_SFX_SlowTile", _SFX_SlowTile);
}

void SlowTrap::Init(TilePos mapPos) {
    ActivatableTileBase::Init(mapPos);
    std::vector<SlowTrap*>& traps = ActiveTrapList();
    if (std::find(traps.begin(), traps.end(), this) == traps.end()) {
        traps.push_back(this);
    }
}

void SlowTrap::OnDestroy() { std::erase(ActiveTrapList(), this); }

bool SlowTrap::TryGetTrap(const PawnHandler* pawn, TilePos mapPos, SlowTrap*& trap) {
    trap = nullptr;
    if (pawn == nullptr || pawn->PawnTeam != Team::Team2) {
        return false;
    }
    for (SlowTrap* candidate : ActiveTrapList()) {
        if (candidate->IsAlive() && !candidate->IsDestroyPending() && candidate->MapPos() == mapPos) {
            trap = candidate;
            return true;
        }
    }
    return false;
}

void SlowTrap::Activate(SlowTrap* trap, PawnHandler* pawn) {
    if (trap != nullptr) {
        trap->Activate(pawn);
    }
}

void SlowTrap::Activate(PawnHandler* pawn) {
    if (pawn == nullptr || IsDestroyPending()) {
        return;
    }
    // Out of the registry at once, so no later walk in this frame stops on a spent trap.
    std::erase(ActiveTrapList(), this);
    _SFX_SlowTile.Post(pawn->gameObject());
    if (!_onSlowEffectTemplate.empty()) {
        engine::Templates::Instantiate(_onSlowEffectTemplate, pawn->transform()->position(),
                                       glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    LeaveBoard();
}

} // namespace virel
