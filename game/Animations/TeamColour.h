#pragma once
// Dresses the renderer it sits on in its pawn's team colour (the shared
// "TeamPlayer" or "TeamComputer" material) when it starts, so one figure reads
// right on either side.
#include "engine/core/Component.h"

namespace virel {

class TeamColour : public engine::Component {
public:
    static constexpr const char* kPlayerMaterial = "TeamPlayer";
    static constexpr const char* kComputerMaterial = "TeamComputer";

    void Start() override;
};

} // namespace virel
