#pragma once
// The saved full state of a general-purpose generator (see RandomExtensions).
#include <cstdint>
#include <utility>
#include <vector>

namespace virel {

struct RandomState {
    explicit RandomState(std::vector<std::uint8_t> state) : State(std::move(state)) {}
    std::vector<std::uint8_t> State;
};

} // namespace virel
