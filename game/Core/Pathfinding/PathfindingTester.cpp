#include "game/Core/Pathfinding/PathfindingTester.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Core/BoardItems/BoardFieldIO.h"
#include "game/Core/Pathfinding/Pathfinding.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PathfindingTester);

void PathfindingTester::Serialize(engine::Archive& archive) {
    BoardFieldIO::Tile(archive, "_from", _from);
    BoardFieldIO::Tile(archive, "_to", _to);
    int team = static_cast<int>(_team);
    archive.Field("_team", team);
    if (archive.IsReading()) {
        _team = IsKnownTeam(team) ? static_cast<Team>(team) : Team::Team2;
    }
    archive.Field("_ignoreTeamOnLastTile", _ignoreTeamOnLastTile);
}

bool PathfindingTester::Run() {
    _path.clear();
    _path.reserve(63);
    _found = Pathfinding::TryCalculatePath(_from, _to, _team, _path, _ignoreTeamOnLastTile);
    return _found;
}

} // namespace virel
