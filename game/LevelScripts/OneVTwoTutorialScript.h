#pragma once
// A match where one opponent has an ability: the player is sent to look at it.
#include "game/LevelScripts/BaseTutorialLevelScript.h"

namespace virel {

class OneVTwoTutorialScript : public BaseTutorialLevelScript {
public:
    static constexpr const char* TUT_TEXT_001 = "One opponent in this match has a special ability";
    static constexpr const char* TUT_TEXT_002 = "Select the opponent with 3 <b>Health</b> <sprite name=\"HP\">, then tap the <b>Power Throw</b> button to find out how that ability works";

    std::optional<std::vector<PartFactory>> GetRoutineParts() override;
    engine::Routine PartA();

};

} // namespace virel
