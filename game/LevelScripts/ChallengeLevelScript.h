#pragma once
// The script of a plain challenge floor: no steps, the empty intro and outros.
#include "game/LevelScripts/BaseLevelScript.h"

namespace virel {

class ChallengeLevelScript : public BaseLevelScript {};

} // namespace virel
