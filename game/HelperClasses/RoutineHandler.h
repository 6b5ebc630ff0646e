#pragma once
// Wraps a routine so that a caller can start it on any component and later ask
// whether it has ended. Copies of a handler share one state, and the routine
// from Run keeps that state alive, so dropping the handler early is safe.
#include <memory>

#include "engine/core/Routine.h"

namespace virel {

class RoutineHandler {
public:
    explicit RoutineHandler(engine::Routine routine);

    engine::Routine& Routine() { return _state->routine; }
    void SetRoutine(engine::Routine routine) { _state->routine = std::move(routine); }
    // True once the wrapped routine has ended under Run.
    bool IsDone() const { return _state->isDone; }

    // A new routine for the caller to start: it steps the wrapped one and passes
    // on exactly what it waits on, then marks the handler done.
    engine::Routine Run();

private:
    struct State {
        engine::Routine routine;
        bool isDone = false;
    };
    static engine::Routine RunWrapped(std::shared_ptr<State> state);
    std::shared_ptr<State> _state;
};

} // namespace virel
