#pragma once
// Returns the scroll view on its object to the top whenever it is shown.
#include "engine/core/Component.h"

namespace virel {

class AutoScrollerReset : public engine::Component {
public:
    void OnEnable() override;
};

} // namespace virel
