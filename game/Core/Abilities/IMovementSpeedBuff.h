#pragma once
// Extra movement range; the extra ring is offered as bonus tiles.

namespace virel {

class IMovementSpeedBuff {
public:
    virtual ~IMovementSpeedBuff() = default;
    virtual int GetMovementSpeed() = 0;
};

} // namespace virel
