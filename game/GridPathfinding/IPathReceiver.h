#pragma once
// What the path search hands a found path to, one cell index at a time, goal first.
#include <concepts>

namespace virel {

template <typename T>
concept IPathReceiver = requires(T& receiver, int cellIndex) {
    { receiver.AddNode(cellIndex) };
};

} // namespace virel
