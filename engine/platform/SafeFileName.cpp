#include "engine/platform/SafeFileName.h"

namespace engine {

bool SafeFileName::IsValid(std::string_view name) {
    if (name.empty() || name.size() > MaxLength || name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        if (c == '/' || c == '\\' || c == '\0') {
            return false;
        }
    }
    return true;
}

} // namespace engine
