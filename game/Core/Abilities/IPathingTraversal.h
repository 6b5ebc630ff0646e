#pragma once
// Replaces the range and the obstacle rule with which a move's path is searched.

namespace virel {

class IPathingTraversal {
public:
    virtual ~IPathingTraversal() = default;
    virtual int GetMovementRange() = 0;
    virtual bool GetIgnoreObstacles() = 0;
};

} // namespace virel
