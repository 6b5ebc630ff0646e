#pragma once
// An effect template shown while the pawn holds the ball; nothing asks it yet.
#include <string>

namespace virel {

class IBallHeldFX {
public:
    virtual ~IBallHeldFX() = default;
    virtual std::string GetBallHeldFXTemplate() = 0;
};

} // namespace virel
