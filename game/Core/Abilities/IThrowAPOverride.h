#pragma once
// The action points a throw costs (1 without it).

namespace virel {

class IThrowAPOverride {
public:
    virtual ~IThrowAPOverride() = default;
    virtual int GetThrowAPOverride() = 0;
};

} // namespace virel
