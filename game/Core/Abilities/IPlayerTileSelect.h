#pragma once
// Marker: the ability highlights its target tiles itself while toggled on.

namespace virel {

class IPlayerTileSelect {
public:
    virtual ~IPlayerTileSelect() = default;
};

} // namespace virel
