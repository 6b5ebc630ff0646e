#pragma once
// Details of the build, written into the resources as "BuildInfo" by the build
// (see cmake/BuildInfo.cmake) and shown by the developer panel.
#include <string>
#include <vector>

#include "engine/io/Json.h"

namespace kestrel {

struct BuildInfo {
    static constexpr const char* BUILD_INFO_NAME = "BuildInfo";

    std::string builtByUser;
    std::string buildTime;
    std::vector<std::string> levelNames;
    std::vector<std::string> levelPaths;
    std::string scriptingSymbols;

    // The asset, or null while the resources hold none; an absent asset is looked for again on every call.
    static const BuildInfo* Current();
    static void ResetForTests();
};

ENGINE_JSON_FIELDS(BuildInfo, builtByUser, buildTime, levelNames, levelPaths, scriptingSymbols)

} // namespace kestrel
