// The second process of the platform tests. Its first argument names what to do; the result is
// its exit code and, where a test reads it, a line on standard output.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Win32.h"

namespace {

// Exit code bit 0: the mutex already existed; bit 1: it could not be taken within 50 ms.
int ProbeMutex(const wchar_t* name) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
    if (mutex == nullptr) return 100;
    int code = GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0;
    DWORD wait = WaitForSingleObject(mutex, 50);
    if (wait == WAIT_TIMEOUT)
        code |= 2;
    else if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED)
        return 101;
    return code;
}

// Takes the mutex, says "ready" and keeps it until standard input closes; ends without releasing.
int HoldMutex(const wchar_t* name) {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, name);
    if (mutex == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) return 100;
    std::printf("ready\n");
    std::fflush(stdout);
    char buffer[16];
    while (read(0, buffer, sizeof buffer) > 0) {
    }
    return 0;
}

// Prints the command line; exit code 0 when its split equals argv.
int ShowCommandLine(int argc, char** argv) {
    std::string line = platform::ToUtf8(GetCommandLineW());
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(GetCommandLineW(), &count);
    int code = count == argc ? 0 : 1;
    for (int i = 0; code == 0 && i < argc; ++i) code = platform::ToUtf8(split[i]) == argv[i] ? 0 : 2;
    LocalFree(split);
    return code;
}

// The number of descriptors open beyond standard input, output and error.
int CountDescriptors() {
    DIR* directory = opendir("/proc/self/fd");
    if (directory == nullptr) return 100;
    int count = 0;
    while (dirent* entry = readdir(directory)) {
        int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] != '.' && fd > 2 && fd != dirfd(directory)) ++count;
    }
    closedir(directory);
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 99;
    std::string what = argv[1];
    std::wstring name = argc > 2 ? platform::ToWide(argv[2]) : std::wstring();
    if (what == "probe-mutex") return ProbeMutex(name.c_str());
    if (what == "hold-mutex") return HoldMutex(name.c_str());
    if (what == "command-line") return ShowCommandLine(argc, argv);
    if (what == "descriptors") return CountDescriptors();
    if (what == "exit") ExitProcess(static_cast<UINT>(std::atoi(argv[2])));
    return 98;
}
