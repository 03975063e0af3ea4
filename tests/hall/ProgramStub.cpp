// Stands in for KQAVClient.exe, Fenmo.exe, Kardo.exe and KQWebBrowser.exe beside the test programs:
// records how it was started into the file named by $KQ_STUB_RECORD (arguments, working folder,
// whether it leads its own process group, what its standard input held, how many descriptors
// beyond the standard three it inherited, and its process id), then stays for
// $KQ_STUB_STAY_SECONDS when that is set.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* record = std::getenv("KQ_STUB_RECORD");
    if (record == nullptr) {
        return 1;
    }
    int inherited = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        const int own = dirfd(fds);
        while (dirent* entry = readdir(fds)) {
            const int fd = std::atoi(entry->d_name);
            inherited += entry->d_name[0] != '.' && fd > 2 && fd != own;
        }
        closedir(fds);
    }
    std::string input;
    char buffer[256];
    ssize_t got;
    while (!isatty(0) && (got = read(0, buffer, sizeof buffer)) > 0) {
        input.append(buffer, static_cast<size_t>(got));
    }
    char folder[4096] = {};
    const char* cwd = getcwd(folder, sizeof folder);
    const std::string temporary = std::string(record) + ".part";
    FILE* out = std::fopen(temporary.c_str(), "w");
    if (out == nullptr) {
        return 1;
    }
    for (int i = 0; i < argc; ++i) {
        std::fprintf(out, "arg=%s\n", argv[i]);
    }
    std::fprintf(out, "cwd=%s\nownGroup=%d\nstdin=%s\ninherited=%d\npid=%d\n", cwd ? cwd : "", getpgrp() == getpid(),
                 input.c_str(), inherited, static_cast<int>(getpid()));
    std::fclose(out);
    const bool renamed = std::rename(temporary.c_str(), record) == 0;
    // A room client that stays, as a real one would after its hall has gone.
    if (const char* stay = std::getenv("KQ_STUB_STAY_SECONDS")) {
        sleep(static_cast<unsigned>(std::atoi(stay)));
    }
    return renamed ? 0 : 1;
}
