#pragma once
// The hand-over from the platform's threads to the main thread: dispatchers are added
// from any thread and run, first in first out, only when the main thread drains the list
// in the SDK provider's per-frame tick.
#include "quorvia-sdk/IResponseDispatcher.h"

#include <cstddef>
#include <memory>

namespace quorvia {

class ResponseManager {
public:
    static void AddNewResponseFromAnyThread(std::shared_ptr<IResponseDispatcher> dispatcher);
    // Runs dispatchers until the list is empty, including those added meanwhile.
    static void DispatchResponseOnUiThread();
    static std::size_t PendingCount();
    // Drops everything waiting (tests).
    static void Clear();
};

} // namespace quorvia
