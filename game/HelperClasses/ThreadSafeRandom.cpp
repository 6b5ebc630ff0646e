/*
 * Creates a generator for each thread on that thread's first request and keeps it in thread-local
 * storage, so only the atomic id counter is shared between threads.
 */
#include "game/HelperClasses/ThreadSafeRandom.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace virel {

namespace {

std::atomic<int> g_nextThreadId{1};
thread_local int t_threadId = 0;
thread_local std::unique_ptr<engine::SeededRandom> t_local;

} // namespace

int ThreadSafeRandom::SeedFor(int tickCount, int threadId) {
    // Unsigned arithmetic wraps where signed overflow would be undefined. Threads seeded in the
    // same millisecond still differ: tick 1000 gives 31001 for thread 1 and 31002 for thread 2.
    const std::uint32_t seed = 31u * static_cast<std::uint32_t>(tickCount) + static_cast<std::uint32_t>(threadId);
    return static_cast<int>(seed);
}

int ThreadSafeRandom::TickCount() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
    return static_cast<int>(static_cast<std::uint32_t>(ms));
}

int ThreadSafeRandom::ManagedThreadId() {
    if (t_threadId == 0) {
        t_threadId = g_nextThreadId.fetch_add(1);
    }
    return t_threadId;
}

engine::SeededRandom& ThreadSafeRandom::ThisThreadsRandom() {
    if (!t_local) {
        t_local = std::make_unique<engine::SeededRandom>(SeedFor(TickCount(), ManagedThreadId()));
    }
    return *t_local;
}

} // namespace virel
