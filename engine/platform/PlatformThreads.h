#pragma once
// The platform's own threads: work posted with a delay runs on one of them once the
// delay has passed. Destruction stops the threads; work not yet started is dropped.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace engine {

class PlatformThreads {
public:
    using Work = std::function<void()>;

    explicit PlatformThreads(int threadCount);
    ~PlatformThreads();
    // Joins the threads; work not yet started is dropped and later work refused.
    void Stop();
    PlatformThreads(const PlatformThreads&) = delete;
    PlatformThreads& operator=(const PlatformThreads&) = delete;

    void Post(std::chrono::milliseconds delay, Work work);
    // Blocks until nothing is waiting or running (tests, shutdown).
    void WaitIdle();
    bool IsPlatformThread() const;

private:
    struct Item {
        std::chrono::steady_clock::time_point due;
        std::uint64_t order;
        Work work;
        bool operator>(const Item& other) const { return due != other.due ? due > other.due : order > other.order; }
    };

    void Run();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> _items;
    std::uint64_t _nextOrder = 0;
    int _running = 0;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

} // namespace engine
