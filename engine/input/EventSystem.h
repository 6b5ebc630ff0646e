#pragma once
// The event system moved to the interface layer with its pointer handling.
#include "engine/ui/EventSystem.h"
