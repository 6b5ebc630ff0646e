#pragma once

namespace quorvia {

class IResponseDispatcher {
public:
    virtual ~IResponseDispatcher() = default;
    virtual void DispatchResponse() = 0;
};

} // namespace quorvia
