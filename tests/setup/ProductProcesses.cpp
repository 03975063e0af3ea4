/*
 * Waits until this user runs none of the named product programs, whatever folder they run from.
 * Each round scans /proc, sleeps on handles to the processes found, and scans again, so programs
 * started meanwhile are noticed too.
 */
#include "ProductProcesses.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::set<std::string> kProductNames = {"KQClientHall.exe", "KQAVClient.exe", "KQLordGameClient.exe",
                                             "KQMediaProj.exe"};

// Handles on the product processes of this user that run now.
std::vector<int> OpenProductProcesses() {
    std::vector<int> handles;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code error;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
        struct stat status {};
        if (error || !kProductNames.count(exe.filename().string()) || stat(entry.path().c_str(), &status) != 0 ||
            status.st_uid != getuid()) {
            continue;
        }
        // A process that ended since the scan gives no handle and is left out. The caller must
        // close the handles returned.
        const int handle = static_cast<int>(syscall(SYS_pidfd_open, std::stoi(name), 0));
        if (handle >= 0) handles.push_back(handle);
    }
    return handles;
}

}  // namespace

bool AwaitNoProductProcess(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::vector<int> handles = OpenProductProcesses();
        if (handles.empty()) return true;
        // A pidfd reads as ready once its process has ended.
        std::vector<pollfd> watched;
        for (int handle : handles) watched.push_back({handle, POLLIN, 0});
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // poll returns as soon as one process ends, so the loop rescans with the time left. An
        // expired limit counts as 0 ready, and a failed poll also gives false.
        const int ready = left.count() > 0 ? poll(watched.data(), watched.size(), static_cast<int>(left.count())) : 0;
        for (int handle : handles) close(handle);
        if (ready <= 0) return false;
    }
}
