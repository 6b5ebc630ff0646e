#pragma once
// Receives a found path as its number of steps only.

namespace virel {

struct PathLengthResult {
    int Length = 0;

    void AddNode(int cellIndex) { ++Length; }
};

} // namespace virel
