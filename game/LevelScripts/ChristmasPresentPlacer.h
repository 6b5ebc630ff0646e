#pragma once
// Puts a present on each designer-chosen tile at the start of a new match; a
// match restored from a save already has them in its board snapshot.
//
// Designer fields: "_presetTiles" (tiles [x, y]), "ShowGizmos".
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "game/Core/BoardItems/TilePos.h"

namespace virel {

class ChristmasPresentPlacer : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;

    void AddPresentsToBoard(bool isNewMatch);

private:
    std::vector<TilePos> _presetTiles;
    bool ShowGizmos = true;
    engine::Subscription _onMatchSceneLoaded;
};

} // namespace virel
