#pragma once
// What an external command left behind.
#include <string>

namespace kestrel {

struct CommandLineResult {
    int exitCode = 0;
    std::string output;
    std::string error;

    // "KIBRA_COMMON:: Exit Code=<code> Output=<output> Error=<error>"
    std::string ToString() const;
};

} // namespace kestrel
