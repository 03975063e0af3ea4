/*
 * Looks threads up by name in this process's /proc task list, and polls that list until a name is
 * gone.
 */
#include "ThreadNames.h"

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace kqtest {

long FindThread(const std::string& name) {
    long found = 0;
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* entry = tasks != nullptr ? readdir(tasks) : nullptr) {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string line;
        // A thread that ends during the walk leaves no line to read and is passed over; among
        // duplicates the last one listed wins.
        if (std::getline(comm, line) && line == name) {
            found = std::atol(entry->d_name);
        }
    }
    if (tasks != nullptr) {
        closedir(tasks);
    }
    return found;
}

bool ThreadGone(const std::string& name, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The look comes before the deadline check, so even a timeout of 0 looks once.
    while (FindThread(name) != 0) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace kqtest
