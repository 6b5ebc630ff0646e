#pragma once
// The action points an ability costs when it is carried out.

namespace virel {

class IActionPointCostProvider {
public:
    virtual ~IActionPointCostProvider() = default;
    virtual int APCost() const = 0;
};

} // namespace virel
