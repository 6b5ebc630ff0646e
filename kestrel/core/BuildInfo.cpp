#include "kestrel/core/BuildInfo.h"

#include <memory>

#include "kestrel/core/ResourceAsset.h"

namespace kestrel {

namespace {
std::unique_ptr<BuildInfo> g_current;
}

const BuildInfo* BuildInfo::Current() {
    if (!g_current) {
        g_current = LoadResourceAsset<BuildInfo>(BUILD_INFO_NAME);
    }
    return g_current.get();
}

void BuildInfo::ResetForTests() { g_current.reset(); }

} // namespace kestrel
