#pragma once
// A marker designers place on panels; it holds nothing and does nothing.
#include "engine/core/Component.h"

namespace virel {

class PanelHelper : public engine::Component {};

} // namespace virel
