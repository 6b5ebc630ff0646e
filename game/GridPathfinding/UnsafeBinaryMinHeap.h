#pragma once
// A binary min-heap over storage the caller provides (the path search keeps it
// on its own stack). It never allocates and never checks capacity: the caller
// guarantees room for every node it pushes. Ties keep their place: a node only
// moves past another that is strictly larger.
#include <utility>

#include "game/GridPathfinding/IMinHeapNode.h"

namespace virel {

template <IMinHeapNode T>
class UnsafeBinaryMinHeap {
public:
    explicit UnsafeBinaryMinHeap(T* storage) : _data(storage) {}

    int Length() const { return _length; }

    void Push(const T& node) {
        int i = _length++;
        _data[i] = node;
        SiftUp(i);
    }

    T PopMinimum() {
        T minimum = _data[0];
        --_length;
        _data[0] = _data[_length];
        if (_length > 1) {
            SiftDown(0);
        }
        return minimum;
    }

    // Overwrites the node with the same identity and lets it rise.
    void DecreaseValue(const T& node) {
        const int i = IndexOf(node);
        if (i < 0) {
            return;
        }
        _data[i] = node;
        SiftUp(i);
    }

    void Delete(const T& node) {
        int i = IndexOf(node);
        if (i < 0) {
            return;
        }
        while (i > 0) {
            Swap(i, Parent(i));
            i = Parent(i);
        }
        PopMinimum();
    }

    int IndexOf(const T& node) const {
        for (int i = 0; i < _length; ++i) {
            if (_data[i].UniqueID() == node.UniqueID()) {
                return i;
            }
        }
        return -1;
    }

    static int Parent(int i) { return (i - 1) / 2; }
    static int Left(int i) { return 2 * i + 1; }
    static int Right(int i) { return 2 * i + 2; }

    void Swap(int a, int b) { std::swap(_data[a], _data[b]); }

    const T& operator[](int i) const { return _data[i]; }

private:
    void SiftUp(int i) {
        while (i > 0 && _data[i].SortValue() < _data[Parent(i)].SortValue()) {
            Swap(i, Parent(i));
            i = Parent(i);
        }
    }

    void SiftDown(int i) {
        while (true) {
            const int left = Left(i);
            const int right = Right(i);
            int smallest = i;
            if (left < _length && _data[left].SortValue() < _data[smallest].SortValue()) {
                smallest = left;
            }
            if (right < _length && _data[right].SortValue() < _data[smallest].SortValue()) {
                smallest = right;
            }
            if (smallest == i) {
                return;
            }
            Swap(i, smallest);
            i = smallest;
        }
    }

    T* _data;
    int _length = 0;
};

} // namespace virel
