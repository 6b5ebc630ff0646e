#pragma once
// A marker on back buttons, with no data and no behaviour.
#include "engine/core/Component.h"

namespace virel {

class BackButtonHandler : public engine::Component {};

} // namespace virel
