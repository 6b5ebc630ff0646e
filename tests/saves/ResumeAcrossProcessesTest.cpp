// The acceptance of in-match saves across processes: a first game process plays
// into a match, has it written and is killed with SIGKILL in the middle of the
// player's turn; this process then starts on the same data folder and resumes
// the same match on the same board.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/io/PlayerPrefs.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "kestrel/cloud/CloudConfig.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/OfflineConfig.h"
#include "tests/support/MatchHarness.h"

namespace {

using virel::BoardManager;
using virel::Team;

// The first process's output until it printed "SAVED" (or closed, or the time ran out), then SIGKILL.
struct KilledRun {
    std::string boardJson;
    bool saved = false;
    bool killed = false;
};

KilledRun PlayAndKill(const std::string& persistent) {
    KilledRun run;
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe";
        return run;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        const std::string program = VIREL_HELPER_play_until_killed;
        std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(persistent.c_str()), nullptr};
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (output.find("\nSAVED\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd poll{fds[0], POLLIN, 0};
        if (::poll(&poll, 1, 100) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        output.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t saved = output.find("\nSAVED\n");
    if (saved != std::string::npos) {
        run.saved = true;
        run.boardJson = output.substr(0, saved);
        // Mid-turn, while it keeps writing the record.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    ::close(fds[0]);
    return run;
}

// The board without what differs by process: the objects' ids.
engine::Json Comparable(const std::string& snapshotJson) {
    engine::Json json = engine::Json::parse(snapshotJson);
    for (engine::Json& pawn : json["PawnData"]) {
        pawn.erase("PawnInstance");
    }
    return json;
}

class ResumeAcrossProcesses : public vtest::MatchHarness {};

TEST_F(ResumeAcrossProcesses, AMatchSavedBeforeTheProcessWasKilledResumesOnTheSameBoard) {
    const std::string persistent = (_folder.path() / "persistent").string();
    const KilledRun first = PlayAndKill(persistent);
    ASSERT_TRUE(first.saved) << "the first process never reported its save";
    ASSERT_TRUE(first.killed);

    engine::PlayerPrefs::Reload();
    engine::GameObject* cloudObject = engine::GameObject::Create("Cloud");
    cloudObject->SetActive(false);
    auto* cloud = cloudObject->AddComponent<kestrel::CloudService>();
    auto config = std::make_shared<kestrel::CloudConfig>();
    config->platformConfig = std::make_shared<kestrel::OfflineConfig>();
    cloud->SetConfig(config);
    cloudObject->SetActive(true);
    engine::GameObject* services = engine::GameObject::Create("GlobalServices");
    engine::DontDestroyOnLoad(services);
    save = services->AddComponent<virel::SaveGameManager>();
    Frames(1);
    save->AuthenticateCloud(false);
    ASSERT_TRUE(RunUntil([&] { return save->IsReady(); }));
    EXPECT_FALSE(vtest::AnyContains(_log.errors(), "Save game was corrupt"));
    ASSERT_TRUE(save->ActiveRunExists());
    ASSERT_TRUE(save->InMatchSaveExists());
    EXPECT_EQ(save->CurrentTeamInMatch(), Team::Team1);
    EXPECT_EQ(Comparable(BoardManager::SnapShotToJson(save->GetMatchSnapshot())), Comparable(first.boardJson))
        << "the stored board is the one the first process played to";

    ASSERT_TRUE(LoadMatchAsset("OpenField"));
    EXPECT_EQ(events, (std::vector<std::string>{"SceneLoaded resumed", "MatchStarted resumed", "Started Team1 (loading)"}));
    engine::Json live = Comparable(BoardManager::SnapShotToJson(board->CreateNewSnapShot()));
    engine::Json stored = Comparable(first.boardJson);
    // A match start draws the computer's random state afresh, a resumed one too.
    live.erase("AIRandomState");
    stored.erase("AIRandomState");
    EXPECT_EQ(live, stored) << "the resumed board is the same board";
    EXPECT_EQ(match->CurrentActiveTeam(), Team::Team1);
    ASSERT_EQ(board->SnapShotCount(), 1) << "with the undo of the heroine's move";
    board->Undo();
    EXPECT_NE(FirstOf(Team::Team1)->MapPos(), (virel::TilePos{3, 3}));
}

} // namespace
