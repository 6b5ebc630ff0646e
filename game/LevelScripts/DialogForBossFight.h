#pragma once
// One dialogue set of a boss fight: four keys into the dialogue table, any of
// which may be empty.
#include <string>

#include "engine/io/Json.h"

namespace virel {

struct DialogForBossFight {
    std::string _intro;
    std::string _middle1;
    std::string _middle2;
    std::string _outro;
    friend bool operator==(const DialogForBossFight&, const DialogForBossFight&) = default;
};
ENGINE_JSON_FIELDS(DialogForBossFight, _intro, _middle1, _middle2, _outro)

enum class DialogForBossFightKeys : int { Intro = 0, Middle1 = 1, Middle2 = 2 };

} // namespace virel
