#include "PlatformFixture.h"

#include "engine/io/Json.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the peer program as a second game process (its own device) on the same cloud and
// gives back the JSON line it printed.
engine::Json RunPeer(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::vector<char*> argv;
        std::string program = VIREL_PLATFORM_PEER;
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "peer exit status " << status;
    const std::optional<engine::Json> json = engine::ParseJson(output);
    EXPECT_TRUE(json) << output;
    return json.value_or(engine::Json());
}

class TwoProcesses : public vtest::PlatformTest {
protected:
    engine::Json Peer(const std::vector<std::string>& command) {
        std::vector<std::string> args = {cloudFolder(), "device-b", "qv-player-1"};
        args.insert(args.end(), command.begin(), command.end());
        return RunPeer(args);
    }
};

TEST_F(TwoProcesses, WritingTheSameBlobGivesTheConflictWithBothCopies) {
    const engine::Json first = Peer({"write", "SaveSlot1_1", "from device b"});
    EXPECT_TRUE(first["error"].is_null());
    EXPECT_FALSE(first.contains("local")) << "the first write meets no conflict";

    const auto written = Await(Blobs().WritePlayerBlob("SaveSlot1_1", Blob("from device a")));
    ASSERT_FALSE(written.Error());
    ASSERT_TRUE(written.Data()->Conflict());
    EXPECT_EQ(Text(written.Data()->Conflict()->Local()), "from device a");
    EXPECT_EQ(Text(written.Data()->Conflict()->Remote()), "from device b");
    EXPECT_TRUE(written.Data()->Conflict()->Remote()->ServerSyncTimestamp());

    // Until it is settled, this device's reads report the conflict; the other device reads its own copy.
    const auto read = Await(Blobs().ReadPlayerBlob("SaveSlot1_1"));
    ASSERT_TRUE(read.Data()->Conflict());
    EXPECT_FALSE(read.Data()->BlobContainer());
    EXPECT_EQ(Peer({"read", "SaveSlot1_1"})["blob"], "from device b");

    ASSERT_FALSE(Await(Blobs().ResolveConflict("SaveSlot1_1", quorvia::ConflictResolution::KeepLocal)).Error());
    EXPECT_EQ(Text(Await(Blobs().ReadPlayerBlob("SaveSlot1_1")).Data()->BlobContainer()), "from device a");
    EXPECT_EQ(Peer({"read", "SaveSlot1_1"})["blob"], "from device a");

    // The other device has now seen the settled copy: its write goes through, and ours conflicts again.
    EXPECT_FALSE(Peer({"write", "SaveSlot1_1", "b again"}).contains("local"));
    const auto again = Await(Blobs().WritePlayerBlob("SaveSlot1_1", Blob("a again")));
    ASSERT_TRUE(again.Data()->Conflict());
    EXPECT_EQ(Text(again.Data()->Conflict()->Remote()), "b again");
    ASSERT_FALSE(Await(Blobs().ResolveConflict("SaveSlot1_1", quorvia::ConflictResolution::KeepRemote)).Error());
    EXPECT_EQ(Text(Await(Blobs().ReadPlayerBlob("SaveSlot1_1")).Data()->BlobContainer()), "b again");
}

} // namespace
