/*
 * Turns a relative duration into a fixed end time once, so each poll is a single clock comparison.
 */
#include "game/HelperClasses/WaitForRealSeconds.h"

#include "engine/core/Time.h"

namespace virel {

WaitForRealSeconds::WaitForRealSeconds(float duration)
    : EndTime(static_cast<float>(engine::Time::realtimeSinceStartup()) + duration) {}

bool WaitForRealSeconds::KeepWaiting() { return static_cast<float>(engine::Time::realtimeSinceStartup()) < EndTime; }

} // namespace virel
