#include "kestrel/core/VersionInfo.h"

#include <memory>

#include "kestrel/core/ResourceAsset.h"

namespace kestrel {

namespace {
std::unique_ptr<VersionInfo> g_current;
}

const VersionInfo* VersionInfo::Current() {
    if (!g_current) {
        g_current = LoadResourceAsset<VersionInfo>(VERSION_INFO_NAME);
    }
    return g_current.get();
}

void VersionInfo::ResetForTests() { g_current.reset(); }

} // namespace kestrel
