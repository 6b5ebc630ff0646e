#pragma once
// One general-purpose generator per thread, made on the thread's first use, so
// random helpers can run on any thread without a lock. Not repeatable.
#include "engine/core/Random.h"

namespace virel {

class ThreadSafeRandom {
public:
    static engine::SeededRandom& ThisThreadsRandom();

    // 31 x tickCount + threadId, wrapping on overflow.
    static int SeedFor(int tickCount, int threadId);
    // Milliseconds since the system started, as a wrapping 32-bit value.
    static int TickCount();
    // A small number per thread, 1 for the first thread that asks, never reused.
    static int ManagedThreadId();
};

} // namespace virel
