#include "quorvia-sdk/ResponseDispatcher.h"

namespace quorvia {

void ResponseDispatcher::DispatchResponse() {
    if (_action) {
        _action();
    }
}

} // namespace quorvia
