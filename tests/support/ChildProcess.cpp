/*
 * Starts a program with posix_spawnp, its standard output optionally tied to a pipe whose read end
 * goes to the line reader. The pid marks a child still to be reaped, and waiting clears it.
 */
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kqtest {

namespace {

int SpawnWithOutput(pid_t* pid, std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                    bool readOutput) {
    int fds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (readOutput) {
        EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    EXPECT_EQ(posix_spawnp(pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0) << args[0];
    posix_spawn_file_actions_destroy(&actions);
    // The child now holds the only write end needed; kept open here, the pipe would never report
    // its end.
    if (readOutput) close(fds[1]);
    return fds[0];
}

}  // namespace

// m_pid must stay declared before m_output: its -1 is set first, then the spawn writes the real
// pid over it.
ChildProcess::ChildProcess(std::vector<std::string> args, const std::vector<std::string>& extraEnv, bool readOutput)
    : m_output(SpawnWithOutput(&m_pid, args, extraEnv, readOutput)) {}

ChildProcess::~ChildProcess() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        wait();
    }
}

int ChildProcess::wait() {
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kqtest
