#pragma once
// The version of the build, written into the resources as "VersionInfo" by the
// build; the developer panel shows `version` as the build number.
#include <string>

#include "engine/io/Json.h"

namespace kestrel {

struct VersionInfo {
    static constexpr const char* VERSION_INFO_NAME = "VersionInfo";

    std::string version;
    std::string buildNumber;

    // The asset, or null while the resources hold none; an absent asset is looked for again on every call.
    static const VersionInfo* Current();
    static void ResetForTests();
};

ENGINE_JSON_FIELDS(VersionInfo, version, buildNumber)

} // namespace kestrel
