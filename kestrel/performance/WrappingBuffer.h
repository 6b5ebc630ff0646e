#pragma once
// A ring of `Capacity` items: push number k lands at index k mod capacity, so the newest
// `Capacity` pushes are held and older ones are overwritten.
#include <algorithm>
#include <vector>

namespace kestrel {

template <typename T>
class WrappingBuffer {
public:
    explicit WrappingBuffer(int capacity) : data(static_cast<std::size_t>(std::max(0, capacity))) {}

    void PushBack(const T& item) {
        if (data.empty()) {
            return;  // nothing can be held without room
        }
        data[static_cast<std::size_t>(headIdx) % data.size()] = item;
        ++headIdx;
    }
    // Pushes since the last Clear.
    int FrameCount() const { return headIdx; }
    int Capacity() const { return static_cast<int>(data.size()); }
    // Items keep their indices; with fewer slots the ones beyond the new end are gone.
    void Resize(int newCapacity) { data.resize(static_cast<std::size_t>(std::max(0, newCapacity))); }
    int EarliestFrameInBuffer() const { return std::max(0, headIdx - Capacity()); }
    // False (and the first slot's item, or a default one) for a push no longer held or not made yet.
    bool GetDataForFrame(int frameIdx, T& item) const {
        if (frameIdx >= EarliestFrameInBuffer() && frameIdx >= 0 && frameIdx < headIdx && !data.empty()) {
            item = data[static_cast<std::size_t>(frameIdx) % data.size()];
            return true;
        }
        item = data.empty() ? T{} : data[0];
        return false;
    }
    // The slots keep their contents and their number.
    void Clear() { headIdx = 0; }

    std::vector<T> data;
    int headIdx = 0;
};

} // namespace kestrel
