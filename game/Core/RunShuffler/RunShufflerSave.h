#pragma once
// The run cursor as the save record keeps it: where the run stands, the
// opposing team variant chosen for the current level and the level shuffle
// bags. The moves of the cursor come with the run shuffler.
#include <vector>

namespace virel {

// One shuffle bag: the scene indexes of a level slot still to be drawn.
struct BucketSave {
    int Hash = 0;  // chapter x 100 + level
    std::vector<int> Indexes;
};

struct RunShufflerSave {
    int ChapterIndex = 0;  // 0: the tutorial chapter
    int LevelIndex = 0;
    int BucketIndex = 0;
    // The opposing team variant of the current level; -1 while none was chosen.
    int OpponentTeamIndex = -1;
    std::vector<BucketSave> BucketData;
    bool ShortcutTaken = false;
    bool EmpowerVirel = false;
};

} // namespace virel
