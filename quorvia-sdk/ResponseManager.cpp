#include "quorvia-sdk/ResponseManager.h"

#include <deque>
#include <mutex>

namespace quorvia {

namespace {

std::mutex g_mutex;
std::deque<std::shared_ptr<IResponseDispatcher>> g_dispatchers;

} // namespace

void ResponseManager::AddNewResponseFromAnyThread(std::shared_ptr<IResponseDispatcher> dispatcher) {
    if (!dispatcher) {
        return;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    g_dispatchers.push_back(std::move(dispatcher));
}

void ResponseManager::DispatchResponseOnUiThread() {
    for (;;) {
        std::shared_ptr<IResponseDispatcher> next;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            if (g_dispatchers.empty()) {
                return;
            }
            next = std::move(g_dispatchers.front());
            g_dispatchers.pop_front();
        }
        next->DispatchResponse();
    }
}

std::size_t ResponseManager::PendingCount() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_dispatchers.size();
}

void ResponseManager::Clear() {
    std::deque<std::shared_ptr<IResponseDispatcher>> dropped;
    std::lock_guard<std::mutex> lock(g_mutex);
    dropped.swap(g_dispatchers);
}

} // namespace quorvia
