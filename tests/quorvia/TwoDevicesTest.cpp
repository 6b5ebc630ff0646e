#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

// Runs one game process as a device of the player and gives back what it printed.
std::string RunDevice(const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        std::string program = VIREL_HELPER_device;
        std::vector<std::string> copies = args;
        std::vector<char*> argv{program.data()};
        for (std::string& arg : copies) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "device exit status " << status << ": " << output;
    return output;
}

class TwoDevices : public ::testing::Test {
protected:
    std::string Run(const char* device, const std::string& command, const std::string& argument = "") {
        std::vector<std::string> args{(_folder.path() / device).string(), (_folder.path() / "cloud").string(),
                                      std::string("device-") + device, command};
        if (!argument.empty()) {
            args.push_back(argument);
        }
        return RunDevice(args);
    }
    vtest::TempFolder _folder;
};

TEST_F(TwoDevices, SecondDeviceContinuesTheRunAndBothEndOnTheChosenSideOfAConflict) {
    EXPECT_EQ(Run("a", "save", "2"), "CHAPTER 2\n");
    EXPECT_EQ(Run("b", "read"), "CHAPTER 2\n");

    // Both play on while the cloud is unreachable. The first back online uploads its run;
    // the second meets the conflict and the player keeps that device's run.
    EXPECT_EQ(Run("a", "offline", "3"), "CHAPTER 3\n");
    EXPECT_EQ(Run("b", "offline", "4"), "CHAPTER 4\n");
    EXPECT_EQ(Run("a", "read"), "CHAPTER 3\n");
    EXPECT_EQ(Run("b", "choose", "local"), "CONFLICT\nCHAPTER 4\n");
    // The other device then holds a copy the cloud no longer has, and is asked too.
    EXPECT_EQ(Run("a", "choose", "cloud"), "CONFLICT\nCHAPTER 4\n");
    EXPECT_EQ(Run("a", "read"), "CHAPTER 4\n");
    EXPECT_EQ(Run("b", "read"), "CHAPTER 4\n");

    // Again, now keeping the run of the device that met the conflict on the other side.
    EXPECT_EQ(Run("a", "offline", "5"), "CHAPTER 5\n");
    EXPECT_EQ(Run("b", "offline", "6"), "CHAPTER 6\n");
    EXPECT_EQ(Run("b", "read"), "CHAPTER 6\n");
    EXPECT_EQ(Run("a", "choose", "local"), "CONFLICT\nCHAPTER 5\n");
    EXPECT_EQ(Run("b", "choose", "cloud"), "CONFLICT\nCHAPTER 5\n");
    EXPECT_EQ(Run("a", "read"), "CHAPTER 5\n");
    EXPECT_EQ(Run("b", "read"), "CHAPTER 5\n");
}

} // namespace
