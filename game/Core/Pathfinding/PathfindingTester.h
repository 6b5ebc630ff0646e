#pragma once
// Developer scene component: runs the mask path search between two configured
// tiles when the scene starts (and on Run) and keeps the result for display.
#include <vector>

#include "engine/core/Component.h"
#include "game/Core/BoardItems/TilePos.h"
#include "game/Core/Definitions_Enums/Team.h"

namespace virel {

class PathfindingTester : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Start() override { Run(); }

    bool Run();
    bool LastFound() const { return _found; }
    const std::vector<TilePos>& LastPath() const { return _path; }

private:
    TilePos _from{0, 0};
    TilePos _to{7, 7};
    Team _team = Team::Team2;
    bool _ignoreTeamOnLastTile = false;
    std::vector<TilePos> _path;
    bool _found = false;
};

} // namespace virel
