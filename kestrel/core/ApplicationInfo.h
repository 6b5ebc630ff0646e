#pragma once
// The bundle version and build time, read once from the text resources the
// build writes ("bundle-version", "build-time").
#include <string>

namespace kestrel {

class ApplicationInfo {
public:
    static constexpr const char* folder = "Resources";
    static constexpr const char* assets = "Assets";
    static constexpr const char* versionFile = "bundle-version";
    static constexpr const char* buildTimeFile = "build-time";
    static constexpr const char* kNotFound = "Not Found";

    // The resource's text, or "Not Found"; the first answer is kept for the rest of the run.
    static const std::string& bundleVersion();
    static const std::string& buildTime();
    static void ResetForTests();
};

} // namespace kestrel
