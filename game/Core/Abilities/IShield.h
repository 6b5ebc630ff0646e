#pragma once
// Marker: the pawn shields its allies (the computer player scores it).

namespace engine {
class Collider;
}

namespace virel {

class IShield {
public:
    virtual ~IShield() = default;
    // Whether the collider belongs to the bearer's own barrier; the lasso sees past it.
    virtual bool IsColliderInShieldInstance(const engine::Collider* collider) const {
        (void)collider;
        return false;
    }
};

} // namespace virel
