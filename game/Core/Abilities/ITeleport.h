#pragma once
// Marker: a standard move places the pawn on its target instead of walking a path.

namespace virel {

class ITeleport {
public:
    virtual ~ITeleport() = default;
};

} // namespace virel
