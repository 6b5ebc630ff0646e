#pragma once
// One piece of work handed from a platform thread to the main thread.
#include "quorvia-sdk/IResponseDispatcher.h"

#include <functional>

namespace quorvia {

class ResponseDispatcher : public IResponseDispatcher {
public:
    explicit ResponseDispatcher(std::function<void()> action) : _action(std::move(action)) {}
    void DispatchResponse() override;

private:
    std::function<void()> _action;
};

} // namespace quorvia
