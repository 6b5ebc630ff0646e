// The same scene stepped the same way follows the same path: in two fresh
// engines of one process, and in another process.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/physics/PhysicsTestSupport.h"

// POSIX leaves the declaration of environ to the program; the second test copies it to build its
// child's environment.
extern char** environ;

namespace ptest {
namespace {

using engine::Physics;

// When this is set, the second test plays the child: its value is the path the trace goes to.
constexpr const char* kTraceVariable = "VIREL_PHYSICS_TRACE_FILE";

// A ball thrown across the walled board at the game's gravity; its position after every frame.
std::vector<glm::vec3> BounceTrace(int frames) {
    // A local engine, so two calls never share one; the returned positions are copies that outlive
    // it.
    engine::Engine engine;
    Physics::SetGravity(glm::vec3(0.0f, -15.0f, 0.0f));
    MakeBoard(0.6f);
    GameObject* ball = MakeBall(glm::vec3(3.5f, 1.0f, 3.5f), 0.1f, 0.6f);
    auto* body = ball->GetComponent<engine::Rigidbody>();
    // At 10 units a second the ball needs about 0.39 s, or 20 frames, from x 3.5 to the east wall,
    // so 300 frames leave ample time for it to turn.
    body->SetVelocity(glm::vec3(10.0f, 2.0f, 4.0f));
    std::vector<glm::vec3> trace;
    for (int i = 0; i < frames; ++i) {
        engine.Frame(0.02f);
        trace.push_back(ball->transform()->position());
    }
    return trace;
}

std::string Serialize(const std::vector<glm::vec3>& trace) {
    std::ostringstream out;
    char line[128];
    for (const glm::vec3& p : trace) {
        // %a writes a float in hexadecimal without rounding, so equal text means equal values; a
        // short decimal form could hide a small drift.
        std::snprintf(line, sizeof(line), "%a %a %a\n", p.x, p.y, p.z);
        out << line;
    }
    return out.str();
}

class PhysicsDeterminism : public PhysicsTest {};

TEST_F(PhysicsDeterminism, BallBouncingOnTheBoardRepeatsExactlyInFreshEngines) {
    const std::vector<glm::vec3> first = BounceTrace(300);
    const std::vector<glm::vec3> second = BounceTrace(300);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Compared with no tolerance, stopping at the first step that differs.
        ASSERT_EQ(first[i].x, second[i].x) << "step " << i;
        ASSERT_EQ(first[i].y, second[i].y) << "step " << i;
        ASSERT_EQ(first[i].z, second[i].z) << "step " << i;
    }
    // The path is a real one: it bounced off the floor and off the east wall, and stayed on the board.
    bool roseAfterFalling = false;
    bool turnedBackFromEast = false;
    for (std::size_t i = 2; i < first.size(); ++i) {
        // The middle of three samples is the lowest, as in 0.3, 0.12, 0.2: a bounce.
        if (first[i].y > first[i - 1].y && first[i - 1].y < first[i - 2].y) {
            roseAfterFalling = true;
        }
        if (first[i].x < first[i - 1].x && first[i - 1].x > 6.5f) {
            turnedBackFromEast = true;
        }
        // The limits are the inner wall faces, such as -0.6 + 0.1 = -0.5.
        EXPECT_GT(first[i].x, -0.5f);
        EXPECT_LT(first[i].x, 7.5f);
        EXPECT_GT(first[i].z, -0.5f);
        EXPECT_LT(first[i].z, 7.5f);
        EXPECT_GT(first[i].y, 0.05f) << "fell into the floor at step " << i;
    }
    EXPECT_TRUE(roseAfterFalling);
    EXPECT_TRUE(turnedBackFromEast);
}

TEST_F(PhysicsDeterminism, BallBouncingOnTheBoardRepeatsExactlyInAnotherProcess) {
    const std::vector<glm::vec3> trace = BounceTrace(300);
    if (const char* path = std::getenv(kTraceVariable)) {
        // The second process: write the trace for the first to compare.
        std::ofstream(path) << Serialize(trace);
        // Returning here keeps the child from starting a child of its own.
        return;
    }
    const std::string file = (_folder / "trace.txt").string();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Must spell this test's suite and name exactly, or the child runs nothing and leaves no
    // trace.
    const std::string filter = "--gtest_filter=PhysicsDeterminism.BallBouncingOnTheBoardRepeatsExactlyInAnotherProcess";
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.emplace_back(*entry);
    }
    environment.push_back(std::string(kTraceVariable) + "=" + file);
    std::vector<char*> envp;
    // Pointers are taken only once the list is complete, since its growth could move the strings.
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::vector<char*> argv{const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The child must have ended before its file is read, or the trace could be partial.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(file);
    std::stringstream theirs;
    theirs << in.rdbuf();
    EXPECT_EQ(theirs.str(), Serialize(trace));
}

} // namespace
} // namespace ptest
