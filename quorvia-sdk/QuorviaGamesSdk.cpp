#include "quorvia-sdk/QuorviaGamesSdk.h"

#include "quorvia-sdk/SdkProvider.h"

#include <memory>
#include <mutex>

namespace quorvia {

namespace {

std::mutex g_mutex;
std::unique_ptr<QuorviaGamesSdk> g_instance;

} // namespace

IQuorviaGamesSdk& QuorviaGamesSdk::Instance() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_instance) {
        g_instance = std::make_unique<QuorviaGamesSdk>(SdkProvider::GetSdk());
    }
    return *g_instance;
}

void QuorviaGamesSdk::ResetForTests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_instance.reset();
}

} // namespace quorvia
