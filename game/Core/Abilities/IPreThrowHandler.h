#pragma once
// Told before anything else of a throw happens.

namespace virel {

class IPreThrowHandler {
public:
    virtual ~IPreThrowHandler() = default;
    virtual void OnPreThrow() = 0;
};

} // namespace virel
