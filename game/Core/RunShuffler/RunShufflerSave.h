#pragma once
// The run cursor as the save record keeps it: where the run stands and the
// opposing team variant chosen for the current level. The shuffle bags and the
// moves of the cursor come with the run shuffler.
namespace virel {

struct RunShufflerSave {
    int ChapterIndex = 0;  // 0: the tutorial chapter
    int LevelIndex = 0;
    int BucketIndex = 0;
    // The opposing team variant of the current level; -1 while none was chosen.
    int OpponentTeamIndex = -1;
    bool ShortcutTaken = false;
    bool EmpowerVirel = false;
};

} // namespace virel
