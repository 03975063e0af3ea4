/*
 * Finds this process's children by scanning /proc and waits for them or kills them. After
 * AdoptOrphans, a program whose parent ended becomes a child here, so the set can grow while it is
 * being worked through. The waiting functions therefore list the children afresh after each round
 * instead of trusting one list.
 */
#include "Adopted.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// A process's stat line; empty once the process has gone, which may happen while it is read.
std::string ProcessStat(const std::filesystem::path& path) {
    char line[1024] = {};
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return {};
    const size_t got = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    return std::string(line, got);
}

// Blocks until the child ends; true when it ended with 0.
bool EndsWithZero(pid_t child) {
    int status = 0;
    // A signal can interrupt waitpid before the child ends, so that case is retried.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Runs(pid_t child, const std::filesystem::path& program) {
    // The link cannot be read once the process has ended; that counts as not running the program.
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", error);
    return !error && exe == program;
}

}  // namespace

void AdoptOrphans() { EXPECT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }

std::vector<pid_t> Children() {
    std::vector<pid_t> children;
    const pid_t self = getpid();
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = ProcessStat(entry.path() / "stat");
        // The program name stands in parentheses and may itself contain spaces or a ')', as in "42
        // (a) b) S 7". Scanning from the last ')' yields state S and parent 7. Ended children not
        // yet waited for are listed too.
        const size_t close = stat.rfind(')');
        int parent = 0;
        char state = 0;
        if (close != std::string::npos && std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
            parent == self) {
            children.push_back(static_cast<pid_t>(std::stoi(name)));
        }
    }
    return children;
}

bool ChildrenEndWithZero(const std::set<pid_t>& others) {
    bool zero = true;
    for (;;) {
        pid_t next = 0;
        for (pid_t child : Children()) {
            if (!others.count(child)) next = child;
        }
        if (next == 0) return zero;
        // The wait stands left of && so that it still happens after an earlier failure; otherwise
        // the same child would be found for ever.
        zero = EndsWithZero(next) && zero;
    }
}

void EndChildren(const std::set<pid_t>& others) {
    // Killing a child may hand its own children to this process, so rounds go on until one finds
    // nothing but `others`.
    for (std::vector<pid_t> children = Children(); !children.empty(); children = Children()) {
        bool ended = false;
        for (pid_t child : children) {
            if (others.count(child)) continue;
            kill(child, SIGKILL);
            EndsWithZero(child);
            ended = true;
        }
        if (!ended) return;
    }
}

pid_t AwaitChildRunning(const std::filesystem::path& program, const std::set<pid_t>& others) {
    for (;;) {
        pid_t next = 0;
        for (pid_t child : Children()) {
            if (Runs(child, program)) return child;
            if (!others.count(child)) next = child;
        }
        // An orphan is adopted before its parent can be waited for, so the next look sees it.
        if (next == 0 || !EndsWithZero(next)) return -1;
    }
}
