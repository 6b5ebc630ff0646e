#pragma once
// The selected pawn's marker, part of the pawn's own object: shown exactly while the board's selection
// is this pawn, its tile sprite tinted in the pawn's team colour.
//
// Designer fields: "_selectedIndicator" (path to the marker object from this object),
// "_selectedTileSprite" (path to a sprite renderer, optional), "_team1Color", "_team2Color".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/render/Color.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}

namespace virel {

class BoardManager;
class PawnHandler;

class PawnSelectionIndicator : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::GameObject* SelectedIndicator() const { return _selectedIndicator.get(); }

private:
    void OnPawnSelected(PawnHandler* selected);

    engine::Ref<PawnHandler> _pawn;
    engine::Ref<engine::GameObject> _selectedIndicator;
    engine::Color _team1Color{0.98f, 0.55f, 0.22f, 0.9f};
    engine::Color _team2Color{0.3f, 0.58f, 0.98f, 0.9f};
    engine::Ref<engine::SpriteRenderer> _selectedTileSprite;
    std::string _selectedIndicatorPath;
    std::string _selectedTileSpritePath;
    engine::Subscription _selection;
};

} // namespace virel
