#pragma once
// A wait that counts real time, so it also ends while the game is paused or slowed.
#include "engine/core/Routine.h"

namespace virel {

class WaitForRealSeconds final : public engine::CustomYieldInstruction {
public:
    explicit WaitForRealSeconds(float duration);

    // The unscaled clock value, in seconds, at which the wait ends.
    float EndTime;

    bool KeepWaiting() override;
};

} // namespace virel
