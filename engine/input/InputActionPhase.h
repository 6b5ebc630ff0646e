#pragma once
// The kinds of actions and the phases an action goes through.

namespace engine {

// Button: reports presses. Value: a continuous value from one control at a time
// (the most actuated). PassThrough: every change of every bound control.
enum class InputActionType { Value, Button, PassThrough };

enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

const char* ToString(InputActionType type);
const char* ToString(InputActionPhase phase);

} // namespace engine
