#pragma once
// The sound each ability plays when it is picked at a rest floor.
#include "engine/audio/AudioEvent.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/HelperClasses/TesselSerializedDictionary.h"

namespace virel {

class AbilityAudioEventDictionary : public TesselSerializedDictionary<AbilityTypes, engine::AudioEvent> {};

} // namespace virel
