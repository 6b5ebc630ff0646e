#pragma once
// Marker on a board tile object: no ball may rest on its tile.

namespace virel {

class IDisplaceBall {
public:
    virtual ~IDisplaceBall() = default;
};

} // namespace virel
