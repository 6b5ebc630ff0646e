#pragma once
// The first match with two characters: one announcement, then the match plays out.
#include "game/LevelScripts/BaseTutorialLevelScript.h"

namespace virel {

class TwoVTwoTutorialScript : public BaseTutorialLevelScript {
public:
    static constexpr const char* TUT_TEXT_001 = "This is your first match with two characters on your team. You can use their <b>Actions</b> <sprite name=\"AP\"> in any order you choose!";

    std::optional<std::vector<PartFactory>> GetRoutineParts() override;
    engine::Routine TutorialRoutine();

};

} // namespace virel
