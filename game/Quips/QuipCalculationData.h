#pragma once
// What travels with one candidate check: who acted, whom the event happened to,
// which trigger, its priority, the quip under test and the knocked-out kind.
// Copied by value; the pawns read as absent once they are gone.
#include <string>

#include "engine/core/Ref.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Quips/QuipTriggerType.h"

namespace virel {

class QuipData;

struct QuipCalculationData {
    engine::Ref<PawnHandler> ActionTaker;
    engine::Ref<PawnHandler> EffectedCharacter;
    QuipTriggerType QuipTypeToCheck = QuipTriggerType::PlayerKOed;
    int QuipPriority = 1;
    QuipData* QuipToCheck = nullptr;
    std::string CustomTrigger;
    CharacterTypes KnockedOutCharacter = CharacterTypes::None;
};

} // namespace virel
