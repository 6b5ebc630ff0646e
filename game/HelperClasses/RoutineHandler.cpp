#include "game/HelperClasses/RoutineHandler.h"

namespace virel {

RoutineHandler::RoutineHandler(engine::Routine routine) : _state(std::make_shared<State>()) {
    _state->routine = std::move(routine);
}

engine::Routine RoutineHandler::Run() { return RunWrapped(_state); }

engine::Routine RoutineHandler::RunWrapped(std::shared_ptr<State> state) {
    while (true) {
        if (!state->routine.MoveNext()) {
            state->isDone = true;
            co_return;
        }
        co_await state->routine.TakeCurrent();
    }
}

} // namespace virel
