/*
 * Prepares the machine for a benchmark's hall, then finds, clicks and stops the programs.
 * OwnNetwork belongs before AwaitHallPortFree, because the port probe sees just the network
 * namespace the process is in at that moment. A pid from ProgramPid can go straight to Stop, which
 * ignores the -1 of a program not found.
 */
#include "HallOnXvfb.h"

#include "Xvfb.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace kqbench {

namespace fs = std::filesystem;

namespace {

constexpr int kHallGuardPort = 10086;  // one hall a machine: another run's hall must be gone first

bool GuardPortFree() {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(kHallGuardPort);
    // A connection that succeeds means something listens on the port; a refused one counts as
    // free.
    const bool taken = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return !taken;
}

}  // namespace

bool OwnNetwork() {
    if (unshare(CLONE_NEWNET) != 0) return false;
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq loopback{};
    std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(s, SIOCGIFFLAGS, &loopback) == 0;
    loopback.ifr_flags |= IFF_UP;
    up = up && ioctl(s, SIOCSIFFLAGS, &loopback) == 0;
    close(s);
    return up;
}

bool AwaitHallPortFree() {
    for (int i = 0; i < 120 && !GuardPortFree(); ++i) std::this_thread::sleep_for(std::chrono::seconds(1));
    return GuardPortFree();
}

pid_t ProgramPid(const fs::path& program) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code unreadable;
        // The exe link holds the resolved path, so program must be absolute and free of symlinks
        // to match.
        if (fs::read_symlink(entry.path() / "exe", unreadable) == program) return std::stoi(name);
    }
    return -1;
}

double LoadAverage() {
    double load[1] = {-1};
    getloadavg(load, 1);
    return load[0];
}

int Click(const std::string& display, const std::string& title, int x, int y) {
    return kqtest::RunOn({"xdotool", "search", "--sync", "--onlyvisible", "--name", title, "mousemove", "--window",
                          "%1", std::to_string(x), std::to_string(y), "click", "1"},
                         display);
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // Signal 0 tests that the pid exists without disturbing it; 50 polls of 100 ms make the five
    // seconds.
    for (int i = 0; i < 50 && kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(pid, SIGKILL);
}

}  // namespace kqbench
