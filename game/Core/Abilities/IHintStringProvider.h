#pragma once
// Why the ability cannot be used now, as a localised text; none when it can.
#include <optional>
#include <string>

namespace virel {

class IHintStringProvider {
public:
    virtual ~IHintStringProvider() = default;
    virtual std::optional<std::string> GetHintString() = 0;
};

} // namespace virel
