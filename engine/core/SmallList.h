#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// A list that keeps its first N entries inside itself and only the rest on the heap: for the
// short scratch lists of hot paths (an object switched on or off, a branch of transforms marked),
// which are nearly always small.
template <typename T, std::size_t N>
class SmallList {
public:
    SmallList() = default;
    // Never copied: the entries past the size are left unset.
    SmallList(const SmallList&) = delete;
    SmallList& operator=(const SmallList&) = delete;

    void push_back(T value) {
        if (_size < N) {
            _inline[_size] = std::move(value);
        } else {
            _spill.push_back(std::move(value));
        }
        ++_size;
    }

    void pop_back() {
        --_size;
        if (_size >= N) {
            _spill.pop_back();
        } else {
            _inline[_size] = T{};
        }
    }

    T& back() { return (*this)[_size - 1]; }
    T& operator[](std::size_t i) { return i < N ? _inline[i] : _spill[i - N]; }
    const T& operator[](std::size_t i) const { return i < N ? _inline[i] : _spill[i - N]; }
    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }

private:
    // Not cleared on construction: a hot path would pay for the whole array each time.
    std::array<T, N> _inline;
    std::vector<T> _spill;
    std::size_t _size = 0;
};

} // namespace engine
