#pragma once
// Marker: opponents should aim at this pawn first.

namespace virel {

class IPriorityTarget {
public:
    virtual ~IPriorityTarget() = default;
};

} // namespace virel
