#pragma once
// The two sides of a match. The numbers are stored in saves and snapshots.
#include <string>

namespace virel {

enum class Team : int {
    Team1 = 0,  // the player
    Team2 = 1,  // the computer
};

inline std::string ToString(Team team) { return team == Team::Team1 ? "Team1" : team == Team::Team2 ? "Team2" : std::to_string(static_cast<int>(team)); }
inline bool IsKnownTeam(int value) { return value == 0 || value == 1; }

} // namespace virel
