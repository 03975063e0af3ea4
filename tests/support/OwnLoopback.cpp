#include "OwnLoopback.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace kqtest {

namespace {

bool WriteProcFile(const char* path, const std::string& text) {
    const int file = open(path, O_WRONLY | O_CLOEXEC);
    if (file < 0) return false;
    const bool written = write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(file);
    return written;
}

// Without the right to make a network namespace, a user namespace of its own gives it; the user
// keeps its ids there.
bool EnterOwnUserAndNetwork() {
    const uid_t user = getuid();
    const gid_t group = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
    return WriteProcFile("/proc/self/setgroups", "deny") &&
           WriteProcFile("/proc/self/uid_map", std::to_string(user) + " " + std::to_string(user) + " 1") &&
           WriteProcFile("/proc/self/gid_map", std::to_string(group) + " " + std::to_string(group) + " 1");
}

// A new namespace's loopback starts down.
bool LoopbackUp() {
    const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (control < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(control, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = up && ioctl(control, SIOCSIFFLAGS, &request) == 0;
    close(control);
    return up;
}

}  // namespace

bool EnterOwnLoopback() {
    if (unshare(CLONE_NEWNET) != 0 && !EnterOwnUserAndNetwork()) return false;
    return LoopbackUp();
}

}  // namespace kqtest
