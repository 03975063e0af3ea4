/*
 * Starts the hall as a child process, watches and ends it, and asks leftover room client windows
 * to end. The child's pid is the state that Start, Ended and Terminate share: it is positive from
 * a successful start until the child is reaped, and -1 otherwise.
 */
#include "HallRun.h"

#include "common/HallRecords.h"

#include "platform/Win32Window.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

std::filesystem::path HallOutputFile() {
    return std::filesystem::canonical("/proc/self/exe").parent_path() / "programs.log";
}

bool HallRun::Start(const std::filesystem::path& bin, const std::filesystem::path& output) {
    const std::string program = (bin / "KQClientHall.exe").string();
    const std::string folder = bin.parent_path().string();
    const std::string outputFile = std::filesystem::absolute(output).string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the opening of stdout, as the actions run in order. Both streams then share one
    // file position, so neither overwrites the other's lines.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // A child inherits its parent's blocked signals; with an empty mask the SIGTERM of Terminate
    // is not held back by one.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("start"), nullptr};
    const int error = posix_spawn(&m_pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        m_pid = -1;
    }
    return error == 0;
}

bool HallRun::Ended(int* status) {
    if (m_pid <= 0) {
        return true;
    }
    if (waitpid(m_pid, status, WNOHANG) != m_pid) {
        return false;
    }
    // Forgotten once reaped, since the system may give the number to another process.
    m_pid = -1;
    return true;
}

void HallRun::Terminate() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
}

size_t EndRoomClients(const std::vector<std::string>& accounts) {
    size_t ended = 0;
    for (const std::string& account : accounts) {
        const std::wstring caption = L"ViRlo_" + std::wstring(account.begin(), account.end());
        const HWND window = FindWindowW(nullptr, caption.c_str());
        if (window == nullptr) {
            continue;
        }
        // Kept in a variable because the record only points at its bytes, which must last until
        // SendMessageW returns.
        std::string end = EncodeEndRecord();
        COPYDATASTRUCT record{0, static_cast<DWORD>(end.size()), end.data()};
        SendMessageW(window, WM_COPYDATA, kHallKindEnd, reinterpret_cast<LPARAM>(&record));
        ++ended;
    }
    return ended;
}
