#pragma once
// The loading screen: a screen with no behaviour of its own.
#include "game/UI/Manager/GameScreenCanvas.h"

namespace virel {

class LoadingScreenCanvas : public GameScreenCanvas {};

} // namespace virel
