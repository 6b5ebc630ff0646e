#pragma once
// What the binary min-heap needs of a node: an identity and the value it sorts by.
#include <concepts>

namespace virel {

template <typename T>
concept IMinHeapNode = requires(const T& node) {
    { node.UniqueID() } -> std::convertible_to<int>;
    { node.SortValue() } -> std::convertible_to<int>;
};

} // namespace virel
