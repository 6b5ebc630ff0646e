#include "kestrel/core/CommandLineResult.h"

#include "kestrel/core/LogFilters.h"

namespace kestrel {

std::string CommandLineResult::ToString() const {
    return std::string(LogFilters::KibraCommon) + ": Exit Code=" + std::to_string(exitCode) + " Output=" + output +
           " Error=" + error;
}

} // namespace kestrel
