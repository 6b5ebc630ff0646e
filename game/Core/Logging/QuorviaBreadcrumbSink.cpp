/*
 * Registers a startup hook during static initialisation that makes the platform SDK's crash
 * reporting the log's breadcrumb target.
 */
#include "game/Core/Logging/QuorviaBreadcrumbSink.h"

#include "engine/core/Engine.h"
#include "game/Core/Logging/VirelLog.h"
#include "quorvia-sdk/QuorviaGamesSdk.h"
#include "quorvia-sdk/SdkProvider.h"

namespace virel {

namespace {

const bool installed = [] {
    engine::Engine::RegisterStartupHook(engine::StartupPhase::BeforeSceneLoad, &QuorviaBreadcrumbSink::Install);
    return true;
}();

} // namespace

bool QuorviaBreadcrumbSink::IsAvailable() const { return quorvia::SdkProvider::IsInitialized(); }

void QuorviaBreadcrumbSink::LeaveBreadcrumb(const std::string& text) {
    quorvia::QuorviaGamesSdk::Instance().CrashReportingApi().LeaveBreadcrumb(text);
}

void QuorviaBreadcrumbSink::Install() {
    // The log keeps only a raw pointer, so the sink is a function static that outlives the call.
    static QuorviaBreadcrumbSink sink;
    VirelLog::SetBreadcrumbSink(&sink);
}

} // namespace virel
