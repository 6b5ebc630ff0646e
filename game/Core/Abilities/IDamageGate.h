#pragma once
// The bonus a damage-gate charge gives, read without using it up.

namespace virel {

class IDamageGate {
public:
    virtual ~IDamageGate() = default;
    virtual int BonusDamage() const = 0;
};

} // namespace virel
