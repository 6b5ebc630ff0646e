#pragma once
// A test profile of the configuration, for runs without the device.
#include <string>

namespace kestrel {

struct QuorviaEditorProfile {
    std::string playerID;
    std::string handle;
    std::string locale;
};

} // namespace kestrel
