#pragma once
// The first proper match: one announcement, then the match plays out.
#include "game/LevelScripts/BaseTutorialLevelScript.h"

namespace virel {

class OneVOneTutorialScript : public BaseTutorialLevelScript {
public:
    static constexpr const char* TUT_TEXT_001 = "This is your first proper match! Defeat all opponents to win";

    std::optional<std::vector<PartFactory>> GetRoutineParts() override;
    engine::Routine TutorialRoutine();

};

} // namespace virel
