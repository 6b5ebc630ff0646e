#pragma once
// The object of one board tile: six highlight layers (child objects shown or
// hidden) and a short selection blink. Highlight requests are ignored while the
// component is disabled (an obstacle stands on the tile); clearing always works.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Rectangle.h"
#include "game/Core/BoardItems/MapItemBase.h"

namespace virel {

class TileHandler : public MapItemBase {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;

    void HiglightTileForMovement(bool show) { SetLayer(_moveTappableHighlight, show); }
    void HighlightTileForBonusMovement(bool show) { SetLayer(_bonusMoveTappableHighlight, show); }
    void HighlightTileForAbility(bool show) { SetLayer(_abilityTappableHighlight, show); }
    void HighlightTileForSelection(bool show) { SetLayer(_selectedHighlight, show); }
    void HighlightTileForOpponentSelection(bool show) { SetLayer(_opponentSelectedHighlight, show); }
    void HighlightTileForAllySelection(bool show) { SetLayer(_allySelectedHighlight, show); }
    void ClearHighlight();

    bool CurrentlyHighligtedForMovement() const { return Shown(_moveTappableHighlight) || Shown(_bonusMoveTappableHighlight); }
    bool CurrentlyHighlightedForAbility() const { return Shown(_abilityTappableHighlight); }
    bool IsBonusMoveTile() const { return Shown(_bonusMoveTappableHighlight); }
    bool IsSelectionShown() const { return Shown(_selectedHighlight); }
    bool IsOpponentSelectionShown() const { return Shown(_opponentSelectedHighlight); }
    bool IsAllySelectionShown() const { return Shown(_allySelectedHighlight); }

    // Shows the blink shape at full alpha, keeps it 0.2 s, then fades it out over 0.15 s.
    void BlinkHighlightedTile();
    engine::Rectangle* SelectedBlink() const { return _selectedBlink.get(); }

private:
    struct Layer {
        std::string path;  // child object, relative to the tile
        engine::Ref<engine::GameObject> object;
    };

    void SetLayer(Layer& layer, bool show);
    static bool Shown(const Layer& layer) { return layer.object && layer.object->activeSelf(); }
    engine::Routine BlinkRoutine();

    Layer _moveTappableHighlight;
    Layer _bonusMoveTappableHighlight;
    Layer _abilityTappableHighlight;
    Layer _selectedHighlight;
    Layer _opponentSelectedHighlight;
    Layer _allySelectedHighlight;

    std::string _selectedBlinkPath;  // child object with the rectangle shape
    engine::Ref<engine::Rectangle> _selectedBlink;
    float _selectedBlink_StayDuration = 0.2f;
    float _selectedBlink_FadeOutDuration = 0.15f;
};

} // namespace virel
