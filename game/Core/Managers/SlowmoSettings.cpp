#include "game/Core/Managers/SlowmoSettings.h"

namespace virel {

bool SlowmoSettings::ReadFrom(const engine::Json& document, std::string* error) {
    if (!document.is_object()) {
        if (error != nullptr) {
            *error = "expected an object";
        }
        return false;
    }
    std::string problems;
    auto read = [&](const char* key, float& field) {
        const auto it = document.find(key);
        if (it == document.end()) {
            return;
        }
        if (!it->is_number()) {
            problems += (problems.empty() ? "" : "; ") + std::string(key) + " must be a number";
            return;
        }
        field = it->get<float>();
    };
    SlowmoSettings candidate = *this;
    read("_slowmoSpeedKo", candidate._slowmoSpeedKo);
    read("_slowmoSpeedNormal", candidate._slowmoSpeedNormal);
    read("_slowmoOutDuration", candidate._slowmoOutDuration);
    read("_slowmoMaxDistanceRatio", candidate._slowmoMaxDistanceRatio);
    auto check = [&](bool ok, const char* message) {
        if (!ok) {
            problems += (problems.empty() ? "" : "; ") + std::string(message);
        }
    };
    check(candidate._slowmoSpeedKo >= 0.0f && candidate._slowmoSpeedNormal >= 0.0f, "slow-motion speeds must not be negative");
    check(candidate._slowmoOutDuration >= 0.0f, "_slowmoOutDuration must not be negative");
    check(candidate._slowmoMaxDistanceRatio > 0.0f, "_slowmoMaxDistanceRatio must be above 0");
    if (!problems.empty()) {
        if (error != nullptr) {
            *error = problems;
        }
        return false;
    }
    *this = candidate;
    return true;
}

} // namespace virel
