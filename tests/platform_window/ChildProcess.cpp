/*
 * Starts a program with posix_spawnp and, when asked, reads its standard output through a pipe.
 * line() collects raw reads in a buffer and cuts lines from it, and await() is built on line().
 * wait() reaps the child and forgets its pid, which tells the destructor whether there is still a
 * process to end.
 */
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testwin {

ChildProcess::ChildProcess(std::vector<std::string> args, const std::vector<std::string>& extraEnv, bool readOutput)
{
    int fds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (readOutput) {
        // Close-on-exec keeps both pipe ends out of spawned programs; the copy that dup2 makes on
        // descriptor 1 does not inherit the flag.
        EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The extra entries come first because getenv returns the first match, so they override
    // inherited ones.
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    EXPECT_EQ(posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()), 0) << args[0];
    posix_spawn_file_actions_destroy(&actions);
    if (readOutput) {
        // While this process held the write end, reading would never reach end of file.
        close(fds[1]);
        out_ = fds[0];
    }
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        wait();
    }
    if (out_ >= 0) close(out_);
}

std::string ChildProcess::line()
{
    // A child that stops talking must fail the test, not hang it: each line has a deadline.
    constexpr int kLineMs = 20000;
    for (;;) {
        size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string l = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return l;
        }
        if (out_ < 0) return {};
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, kLineMs) <= 0) return {};
        char buffer[512];
        ssize_t n = read(out_, buffer, sizeof buffer);
        // At the end of output, a last line without a newline is still returned; later calls then
        // find no descriptor and return empty.
        if (n <= 0) {
            std::string rest;
            rest.swap(pending_);
            close(out_);
            out_ = -1;
            return rest;
        }
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

bool ChildProcess::await(const std::string& expected)
{
    for (std::string l = line(); !l.empty(); l = line()) {
        if (l == expected) return true;
    }
    return false;
}

int ChildProcess::wait()
{
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testwin
