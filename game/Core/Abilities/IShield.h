#pragma once
// Marker: the pawn shields its allies (the computer player scores it).

namespace virel {

class IShield {
public:
    virtual ~IShield() = default;
};

} // namespace virel
