#include "game/Animations/TeamColour.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(TeamColour);

void TeamColour::Start() {
    const PawnHandler* pawn = gameObject()->GetComponentInParent<PawnHandler>(true);
    engine::Renderer* renderer = gameObject()->GetComponent<engine::Renderer>();
    if (pawn == nullptr || renderer == nullptr) {
        // A figure shown outside a match keeps the colour its template gave it.
        return;
    }
    renderer->SetSharedMaterial(
        engine::Material::Find(pawn->PawnTeam == Team::Team2 ? kComputerMaterial : kPlayerMaterial));
}

} // namespace virel
