/*
 * Shows a marker while its own pawn is the board's selected one and tints the tile sprite by team.
 * Serialize supplies the paths and colours, Awake turns the paths into references, and OnEnable
 * subscribes to the board's selection. Both the event and the first update run through
 * OnPawnSelected.
 */
#include "game/UI/Match/PawnSelectionIndicator.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Core/Managers/BoardManager.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PawnSelectionIndicator);

void PawnSelectionIndicator::Serialize(engine::Archive& archive) {
    archive.Field("_selectedIndicator", _selectedIndicatorPath);
    archive.Field("_selectedTileSprite", _selectedTileSpritePath);
    archive.Field("_team1Color", _team1Color);
    archive.Field("_team2Color", _team2Color);
}

void PawnSelectionIndicator::Awake() {
    // The search starts at this object and climbs, stopping at the nearest PawnHandler.
    for (engine::Transform* t = transform(); t != nullptr && !_pawn; t = t->parent()) {
        _pawn = t->gameObject()->GetComponent<PawnHandler>();
    }
    if (engine::Transform* indicator = transform()->Find(_selectedIndicatorPath)) {
        _selectedIndicator = indicator->gameObject();
    }
    if (!_selectedTileSpritePath.empty()) {
        if (engine::Transform* sprite = transform()->Find(_selectedTileSpritePath)) {
            _selectedTileSprite = sprite->gameObject()->GetComponent<engine::SpriteRenderer>();
        }
    }
    // Hidden from the start, so it does not show before a selection is known.
    if (_selectedIndicator) {
        _selectedIndicator->SetActive(false);
    }
}

void PawnSelectionIndicator::OnEnable() {
    if (kestrel::Service<BoardManager>::IsValid()) {
        BoardManager* board = kestrel::Service<BoardManager>::Instance();
        _selection = board->OnPawnSelected.Subscribe([this](PawnHandler* selected) { OnPawnSelected(selected); });
        // The event reports later selections; the present one has to be applied by hand.
        OnPawnSelected(board->SelectedPawn());
    }
}

void PawnSelectionIndicator::OnDisable() { _selection.Reset(); }

void PawnSelectionIndicator::OnPawnSelected(PawnHandler* selected) {
    PawnHandler* pawn = _pawn.get();
    if (engine::GameObject* indicator = _selectedIndicator.get()) {
        // The null check matters: without it a missing pawn would equal an empty selection and
        // show the marker.
        indicator->SetActive(pawn != nullptr && selected == pawn);
    }
    if (engine::SpriteRenderer* sprite = _selectedTileSprite.get(); sprite != nullptr && pawn != nullptr) {
        // The tint is set on each selection event, whichever pawn was chosen.
        sprite->SetColor(pawn->PawnTeam == Team::Team1 ? _team1Color : _team2Color);
    }
}

} // namespace virel
