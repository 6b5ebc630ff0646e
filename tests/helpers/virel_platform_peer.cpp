// A second game process on the same machine: it signs in to the simulated platform as
// its own device, runs one blob-store command through the SDK facade and prints the
// answer as one line of JSON.
//
//   virel_platform_peer CLOUD DEVICE PLAYER write NAME TEXT | read NAME | resolve NAME 0|1 | delete NAME
#include "engine/core/Debug.h"
#include "engine/io/Json.h"
#include "engine/platform/SimulatedPlatform.h"
#include "quorvia-sdk/QuorviaGamesSdk.h"
#include "quorvia-sdk/ResponseManager.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

template <typename T>
std::optional<T> Await(const quorvia::Future<T>& future) {
    for (int i = 0; i < 10000 && !future.IsCompleted(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        quorvia::ResponseManager::DispatchResponseOnUiThread();
    }
    return future.Result();
}

std::string Text(const std::optional<quorvia::BlobContainer>& container) {
    if (!container || !container->Blob()) {
        return "";
    }
    return std::string(container->Blob()->begin(), container->Blob()->end());
}

template <typename T>
engine::Json Describe(const quorvia::QuorviaResult<T>& result) {
    engine::Json json = engine::Json::object();
    json["error"] = result.Error() ? engine::Json(result.Error()->code) : engine::Json(nullptr);
    return json;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: virel_platform_peer CLOUD DEVICE PLAYER COMMAND NAME [ARG]\n");
        return 2;
    }
    engine::Debug::SetEchoToStderr(false);
    engine::SimulatedPlatformOptions options;
    options.cloudFolder = args[0];
    options.deviceId = args[1];
    options.playerId = args[2];
    options.minDelay = options.maxDelay = std::chrono::milliseconds(1);
    const auto platform = engine::SimulatedPlatform::Install(options);

    quorvia::IBlobStoreApi& store = quorvia::QuorviaGamesSdk::Instance().BlobStoreApi();
    const std::string& command = args[3];
    const std::string& name = args[4];
    engine::Json out;
    if (command == "write" && args.size() == 6) {
        const std::string& text = args[5];
        const auto result = Await(store.WritePlayerBlob(name, quorvia::BlobContainer(quorvia::BlobContainer::Bytes(text.begin(), text.end()))));
        if (!result) return 1;
        out = Describe(*result);
        if (result->Data() && result->Data()->Conflict()) {
            out["local"] = Text(result->Data()->Conflict()->Local());
            out["remote"] = Text(result->Data()->Conflict()->Remote());
        }
    } else if (command == "read") {
        const auto result = Await(store.ReadPlayerBlob(name));
        if (!result) return 1;
        out = Describe(*result);
        if (result->Data() && result->Data()->BlobContainer()) {
            out["blob"] = Text(result->Data()->BlobContainer());
        }
        if (result->Data() && result->Data()->Conflict()) {
            out["local"] = Text(result->Data()->Conflict()->Local());
            out["remote"] = Text(result->Data()->Conflict()->Remote());
        }
    } else if (command == "resolve" && args.size() == 6) {
        const auto resolution = args[5] == "0" ? quorvia::ConflictResolution::KeepLocal : quorvia::ConflictResolution::KeepRemote;
        const auto result = Await(store.ResolveConflict(name, resolution));
        if (!result) return 1;
        out = Describe(*result);
    } else if (command == "delete") {
        const auto result = Await(store.DeletePlayerBlob(name));
        if (!result) return 1;
        out = Describe(*result);
        out["conflict"] = result->Data() && result->Data()->Conflict().has_value();
    } else {
        std::fprintf(stderr, "unknown command %s\n", command.c_str());
        return 2;
    }
    platform->WaitIdle();
    std::printf("%s\n", engine::DumpJson(out).c_str());
    return 0;
}
