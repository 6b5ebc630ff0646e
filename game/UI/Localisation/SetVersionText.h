#pragma once
// Writes the build's version string into the text on its own object when it starts.
#include "engine/core/Component.h"

namespace virel {

class SetVersionText : public engine::Component {
public:
    void Start() override;
};

} // namespace virel
