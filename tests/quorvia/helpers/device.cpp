// One device of the player: a game process over the simulated platform's shared cloud.
// device <persistent folder> <cloud folder> <device id> <command> [argument]
//   save N       signs in, sets the run's chapter to N and waits until the cloud holds it
//   read         signs in, downloads and prints the run's chapter
//   offline N    with the cloud unreachable: sets the chapter to N, kept on this device only
//   choose local|cloud   signs in, waits for the conflict and takes that side
// Prints "CHAPTER <n>" (and "CONFLICT" when one reached the player's choice).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Application.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/platform/SimulatedPlatform.h"
#include "game/MetaGame/SaveGameManager.h"
#include "kestrel/cloud/CloudConfig.h"
#include "kestrel/cloud/CloudDeviceInfo.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/ISaveSlotSystem.h"
#include "kestrel/quorvia/QuorviaConfig.h"
#include "quorvia-sdk/SdkProvider.h"

namespace {

template <class Done>
bool RunUntil(engine::Engine& engine, Done done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        engine.RunFrames(1, 1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

int Fail(const char* step) {
    std::fprintf(stderr, "device: %s\n", step);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: device <persistent> <cloud> <device id> <command> [argument]\n");
        return 2;
    }
    const std::string command = argv[4];
    const std::string argument = argc > 5 ? argv[5] : "";
    engine::Application::SetPersistentDataPath(argv[1]);
    engine::PlayerPrefs::Reload();
    kestrel::CloudDeviceInfo::SetDeviceUniqueIdentifierOverride(std::string(argv[3]));
    engine::SimulatedPlatformOptions options;
    options.cloudFolder = argv[2];
    options.deviceId = argv[3];
    options.minDelay = options.maxDelay = std::chrono::milliseconds(2);
    const auto platform = engine::SimulatedPlatform::Install(options);
    if (command == "offline") {
        for (const char* method : {"getBlobs", "writeBlob", "readBlob", "deleteBlob", "resolveConflict"}) {
            platform->InjectError(method, -1, "No network", 1000000);
        }
    }
    engine::Engine engine;
    engine::GameObject* sdk = engine::GameObject::Create("QuorviaSdk");
    engine::DontDestroyOnLoad(sdk);
    sdk->AddComponent<quorvia::SdkProvider>();

    engine::GameObject* cloudObject = engine::GameObject::Create("Cloud");
    cloudObject->SetActive(false);
    auto* cloud = cloudObject->AddComponent<kestrel::CloudService>();
    auto config = std::make_shared<kestrel::CloudConfig>();
    config->platformConfig = std::make_shared<kestrel::QuorviaConfig>();
    cloud->SetConfig(config);
    cloudObject->SetActive(true);
    engine::GameObject* services = engine::GameObject::Create("GlobalServices");
    engine::DontDestroyOnLoad(services);
    auto* save = services->AddComponent<virel::SaveGameManager>();
    bool conflict = false;
    save->OnConflictDetected.Add([&conflict] { conflict = true; });
    engine.RunFrames(1, 1.0f / 60.0f);

    save->AuthenticateCloud(false);
    if (!RunUntil(engine, [&] { return save->IsReady(); }, 3000)) {
        return Fail("the save record never became ready");
    }
    if (cloud->AccountId().empty()) {
        return Fail("not signed in");
    }
    if (command == "save" || command == "offline") {
        virel::RunShufflerSave cursor = save->RunShuffleData();
        cursor.ChapterIndex = std::stoi(argument);
        const int writes = save->WriteCount();
        save->SaveLevelData(cursor);
        if (!RunUntil(engine, [&] { return save->WriteCount() > writes && !save->IsWriteRequested(); }, 600)) {
            return Fail("the run was never written");
        }
        if (command == "save") {
            int result = -1;
            cloud->GetSaveSlots()->SyncSlots([&result](kestrel::ResultCode code, const std::vector<std::string>&) {
                result = static_cast<int>(code);
            });
            if (!RunUntil(engine, [&] { return result >= 0; }, 3000) || result != 0) {
                return Fail("the run never reached the cloud");
            }
        }
    } else if (command == "choose") {
        if (!RunUntil(engine, [&] { return conflict || save->IsConflictDetected(); }, 3000)) {
            return Fail("no conflict reached the player");
        }
        std::printf("CONFLICT\n");
        if (argument == "local") {
            save->TakeLocal();
        } else {
            save->TakeRemote();
        }
        // Settled once the cloud answers a fresh sync without conflict.
        int result = -1;
        RunUntil(engine, [&] { return !save->IsConflictDetected(); }, 3000);
        cloud->GetSaveSlots()->SyncSlots([&result](kestrel::ResultCode code, const std::vector<std::string>&) {
            result = static_cast<int>(code);
        });
        if (!RunUntil(engine, [&] { return result >= 0; }, 3000) || result != 0 || save->IsConflictDetected()) {
            return Fail("the conflict was not settled with the cloud");
        }
        save->AuthenticateCloud(false);
        if (!RunUntil(engine, [&] { return save->IsReady(); }, 3000)) {
            return Fail("the save record never became ready again");
        }
    }
    std::printf("CHAPTER %d\n", save->RunShuffleData().ChapterIndex);
    std::fflush(stdout);
    for (int i = 0; i < 20; ++i) {
        platform->WaitIdle();
        engine.RunFrames(1, 1.0f / 60.0f);
    }
    // The player leaves the game: it goes to the background first, as on the device.
    cloud->OnApplicationPause(true);
    return 0;
}
