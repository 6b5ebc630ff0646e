#pragma once
// A first-in first-out queue that keeps at most Size items after each Enqueue.
#include <deque>
#include <utility>

#include "engine/core/Debug.h"

namespace virel {

template <typename T>
class FixedSizedQueue {
public:
    explicit FixedSizedQueue(int size) : _size(size) {}

    int Size() const { return _size; }
    // Lowering it below the count shrinks the queue by one item per later Enqueue.
    void SetSize(int size) { _size = size; }

    // Appends, then drops the oldest item once when the count exceeds Size.
    void Enqueue(T item) {
        _items.push_back(std::move(item));
        if (static_cast<int>(_items.size()) > _size) {
            _items.pop_front();
        }
    }
    // The oldest item, removed; an empty queue is logged and gives default T.
    T Dequeue() {
        if (_items.empty()) {
            engine::Debug::LogError("FixedSizedQueue: Dequeue on an empty queue");
            return T{};
        }
        T item = std::move(_items.front());
        _items.pop_front();
        return item;
    }
    // The oldest item; an empty queue is logged and gives default T.
    T Peek() const {
        if (_items.empty()) {
            engine::Debug::LogError("FixedSizedQueue: Peek on an empty queue");
            return T{};
        }
        return _items.front();
    }
    int Count() const { return static_cast<int>(_items.size()); }
    void Clear() { _items.clear(); }

    // Oldest first.
    auto begin() const { return _items.cbegin(); }
    auto end() const { return _items.cend(); }

private:
    int _size;
    std::deque<T> _items;
};

} // namespace virel
