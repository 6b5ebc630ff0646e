#pragma once
// The one physical ball of a match; inactive while no ball is in flight.
//
// The board only creates it, switches it off and reads where it came to rest.
// Its flight, prediction, replay and contacts come with the ball's own work.
#include "engine/core/Component.h"

namespace virel {

class DynamicBallHandler : public engine::Component {};

} // namespace virel
