#include "ThreadNames.h"

#include <dirent.h>

#include <cstdlib>
#include <fstream>

namespace kqtest {

long FindThread(const std::string& name) {
    long found = 0;
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* entry = tasks != nullptr ? readdir(tasks) : nullptr) {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string line;
        if (std::getline(comm, line) && line == name) {
            found = std::atol(entry->d_name);
        }
    }
    if (tasks != nullptr) {
        closedir(tasks);
    }
    return found;
}

}  // namespace kqtest
