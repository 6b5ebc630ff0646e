#include "kestrel/core/ApplicationInfo.h"

#include <optional>

#include "engine/io/Resources.h"

namespace kestrel {

namespace {

std::optional<std::string> g_bundleVersion;
std::optional<std::string> g_buildTime;

const std::string& ReadOnce(std::optional<std::string>& cache, const char* name) {
    if (!cache) {
        std::optional<std::string> text = engine::Resources::LoadText(name);
        cache = text && !text->empty() ? *text : std::string(ApplicationInfo::kNotFound);
    }
    return *cache;
}

} // namespace

const std::string& ApplicationInfo::bundleVersion() { return ReadOnce(g_bundleVersion, versionFile); }

const std::string& ApplicationInfo::buildTime() { return ReadOnce(g_buildTime, buildTimeFile); }

void ApplicationInfo::ResetForTests() {
    g_bundleVersion.reset();
    g_buildTime.reset();
}

} // namespace kestrel
