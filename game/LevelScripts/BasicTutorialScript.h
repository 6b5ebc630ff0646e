#pragma once
// The basic lesson: select, walk, end the turn, pick up and throw, then knock the punch bag down.
#include "game/LevelScripts/BaseTutorialLevelScript.h"

namespace virel {

class BasicTutorialScript : public BaseTutorialLevelScript {
public:
    static constexpr const char* TUT_TEXT_001 = "Tap Virel to select them";
    static constexpr const char* TUT_TEXT_002 = "Tap a highlighted tile to move Virel";
    static constexpr const char* TUT_TEXT_003 = "Each character has 2 <b>Actions</b> <sprite name=\"AP\"> they can take per turn. Tap <b>End Turn</b> when you are ready to end your turn.";
    static constexpr const char* TUT_TEXT_004 = "Press & Drag starting from Virel to aim, then release to throw";
    static constexpr const char* TUT_TEXT_005 = "Hit the Punch Bag with balls 3 times to knock it down";

    std::optional<std::vector<PartFactory>> GetRoutineParts() override;
    engine::Routine PartA();

};

} // namespace virel
