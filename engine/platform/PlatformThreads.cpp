#include "engine/platform/PlatformThreads.h"

#include <algorithm>

namespace engine {

PlatformThreads::PlatformThreads(int threadCount) {
    for (int i = 0; i < std::max(1, threadCount); ++i) {
        _threads.emplace_back([this] { Run(); });
    }
}

PlatformThreads::~PlatformThreads() { Stop(); }

void PlatformThreads::Stop() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (std::thread& thread : _threads) {
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();  // the last owner let go from inside its own work
        } else {
            thread.join();
        }
    }
    _threads.clear();
    std::lock_guard<std::mutex> lock(_mutex);
    _items = {};
}

void PlatformThreads::Post(std::chrono::milliseconds delay, Work work) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_stopping) {
            return;
        }
        _items.push(Item{std::chrono::steady_clock::now() + delay, _nextOrder++, std::move(work)});
    }
    _wake.notify_all();
}

void PlatformThreads::WaitIdle() {
    std::unique_lock<std::mutex> lock(_mutex);
    _idle.wait(lock, [this] { return _stopping || (_items.empty() && _running == 0); });
}

bool PlatformThreads::IsPlatformThread() const {
    const std::thread::id self = std::this_thread::get_id();
    return std::any_of(_threads.begin(), _threads.end(), [&](const std::thread& thread) { return thread.get_id() == self; });
}

void PlatformThreads::Run() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_stopping) {
        if (_items.empty()) {
            _wake.wait(lock);
            continue;
        }
        const auto due = _items.top().due;
        if (std::chrono::steady_clock::now() < due) {
            _wake.wait_until(lock, due);
            continue;
        }
        Work work = std::move(const_cast<Item&>(_items.top()).work);
        _items.pop();
        ++_running;
        lock.unlock();
        work();
        work = nullptr;
        lock.lock();
        --_running;
        if (_items.empty() && _running == 0) {
            _idle.notify_all();
        }
    }
    _idle.notify_all();
}

} // namespace engine
