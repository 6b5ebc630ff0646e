#pragma once
// The SDK's log: lines go to the engine log unchanged. Safe from any thread.
#include <string_view>

namespace quorvia {

class QvLog {
public:
    static void Log(std::string_view message);
};

} // namespace quorvia
