// Child processes: posix_spawn with the command line split the Windows way.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "CommandLine.h"
#include "EndingObject.h"
#include "FileObject.h"
#include "platform/KernelObject.h"
#include "platform/Win32File.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Text.h"

extern char** environ;

namespace platform {
namespace {

class ProcessObject final : public EndingObject {
public:
    explicit ProcessObject(pid_t pid) : m_pid(pid) {}

    // Under the kernel lock.
    void Finish(DWORD exitCode) { End(m_terminated ? m_terminateCode : exitCode); }

    // Under the kernel lock: the code TerminateProcess asked for; false once the child has ended.
    bool MarkTerminated(DWORD code) {
        if (Ended()) return false;
        m_terminated = true;
        m_terminateCode = code;
        return true;
    }

    pid_t Pid() const { return m_pid; }

private:
    const pid_t m_pid;
    bool m_terminated = false;
    DWORD m_terminateCode = 0;
};

// A process this one did not start, held by a pidfd so that a reused pid is never signalled. It
// is signalled once the process has ended, which is seen by polling the pidfd.
class OpenedProcessObject final : public KernelObject {
public:
    explicit OpenedProcessObject(int pidfd) : m_pidfd(pidfd) {}
    ~OpenedProcessObject() override { close(m_pidfd); }

    bool TryAcquire(DWORD, bool*) override {
        pollfd p{m_pidfd, POLLIN, 0};
        return poll(&p, 1, 0) == 1;
    }
    bool NeedsPolling() const override { return true; }

    bool Kill() {
        if (syscall(SYS_pidfd_send_signal, m_pidfd, SIGKILL, nullptr, 0) == 0) return true;
        SetLastError(errno == ESRCH ? ERROR_ACCESS_DENIED : Win32ErrorFromErrno(errno));
        return false;
    }

private:
    const int m_pidfd;
};

// Reaps the child and signals its handle; a signal death reads as 128 + the signal number.
void WatchChild(std::shared_ptr<ProcessObject> process) {
    int status = 0;
    pid_t result;
    do {
        result = waitpid(process->Pid(), &status, 0);
    } while (result < 0 && errno == EINTR);
    DWORD code = 0;
    if (result > 0 && WIFEXITED(status))
        code = static_cast<DWORD>(WEXITSTATUS(status));
    else if (result > 0 && WIFSIGNALED(status))
        code = 128u + static_cast<DWORD>(WTERMSIG(status));
    std::lock_guard<std::mutex> guard(KernelLock());
    process->Finish(code);
}

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string OwnFolder() {
    char path[MAX_PATH * 4];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string own(path, length);
    size_t slash = own.rfind('/');
    return slash == std::string::npos ? std::string() : own.substr(0, slash + 1);
}

// A program name without a folder is looked for beside the own program, in the current folder,
// then on PATH, as Windows looks for it.
std::string FindProgram(const std::wstring& name) {
    std::string narrow = ToUtf8(name);
    if (narrow.empty()) return {};
    if (name.find_first_of(L"\\/") != std::wstring::npos) return ResolvePath(narrow);
    std::vector<std::string> folders{OwnFolder(), "./"};
    if (const char* path = getenv("PATH")) {
        std::string all = path;
        for (size_t start = 0; start <= all.size();) {
            size_t end = all.find(':', start);
            if (end == std::string::npos) end = all.size();
            if (end > start) folders.push_back(all.substr(start, end - start) + "/");
            start = end + 1;
        }
    }
    // "Name" also finds "Name.exe", as Windows adds the extension.
    bool hasExtension = narrow.find('.') != std::string::npos;
    for (const std::string& folder : folders) {
        for (const std::string& file : {narrow, narrow + ".exe"}) {
            if (folder.empty() || (hasExtension && file != narrow)) continue;
            std::string candidate = ResolvePath(folder + file);
            if (IsExecutableFile(candidate)) return candidate;
        }
    }
    return ResolvePath(narrow);
}

// The program is found from the parent's folder even when the child starts in another one.
std::string Absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char folder[PATH_MAX];
    return getcwd(folder, sizeof folder) ? std::string(folder) + "/" + path : path;
}

// The parent's environment with the exact command line added for the child.
std::vector<std::string> ChildEnvironment(const std::wstring& commandLine) {
    std::vector<std::string> environment;
    const size_t nameLength = std::strlen(kCommandLineVariable);
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        bool ours = std::strncmp(*entry, kCommandLineVariable, nameLength) == 0 && (*entry)[nameLength] == '=';
        if (!ours) environment.emplace_back(*entry);
    }
    environment.push_back(std::string(kCommandLineVariable) + "=" + ToUtf8(commandLine));
    return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// What the child gets besides its arguments: standard handles given by the parent (descriptors,
// -1 for the parent's own) and whether it leads a process group of its own.
struct ChildSetup {
    int standard[3] = {-1, -1, -1};
    bool newGroup = false;
};

// The descriptors behind the standard handles of STARTF_USESTDHANDLES; false for a handle that
// is not a file or pipe.
bool StandardDescriptors(const STARTUPINFOW* startup, ChildSetup* setup) {
    if (startup == nullptr || (startup->dwFlags & STARTF_USESTDHANDLES) == 0) return true;
    const HANDLE handles[3] = {startup->hStdInput, startup->hStdOutput, startup->hStdError};
    for (int i = 0; i < 3; ++i) {
        if (handles[i] == nullptr || handles[i] == INVALID_HANDLE_VALUE) continue;
        auto object = LookupHandleAs<FileObject>(handles[i]);
        if (!object) return false;
        setup->standard[i] = object->Fd();
    }
    return true;
}

// Spawns `program`; 0 or an errno value.
int Spawn(const std::string& program, std::vector<std::string>& arguments, std::vector<std::string>& environment,
          const std::string& folder, const ChildSetup& setup, pid_t* pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int i = 0; i < 3; ++i) {
        if (setup.standard[i] >= 0) posix_spawn_file_actions_adddup2(&actions, setup.standard[i], i);
    }
    // The child gets standard input, output and error only, whatever the product opened.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigfillset(&defaults);
    sigset_t none;
    sigemptyset(&none);
    // The layer ignores SIGPIPE; a child starts with every signal at its default and none blocked.
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (setup.newGroup) {
        // A group of its own: a signal to the parent's group (a terminal's Ctrl+C, a test
        // runner ending the hall's group) does not reach the child.
        posix_spawnattr_setpgroup(&attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attributes, flags);

    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);
    int error = posix_spawn(pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

}  // namespace
}  // namespace platform

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation) {
    using namespace platform;
    ChildSetup setup;
    setup.newGroup = (creationFlags & CREATE_NEW_PROCESS_GROUP) != 0;
    if ((applicationName == nullptr && commandLine == nullptr) || environment != nullptr ||
        processInformation == nullptr || !StandardDescriptors(startupInfo, &setup)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::wstring line = commandLine != nullptr ? std::wstring(commandLine) : BuildCommandLine({applicationName});
    std::vector<std::wstring> wideArguments = SplitCommandLine(line);
    std::string program =
        Absolute(FindProgram(applicationName != nullptr ? std::wstring(applicationName) : wideArguments[0]));
    if (program.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    std::vector<std::string> arguments;
    for (const auto& argument : wideArguments) arguments.push_back(ToUtf8(argument));
    std::vector<std::string> childEnvironment = ChildEnvironment(line);
    std::string folder = currentDirectory != nullptr ? ResolvePath(std::wstring_view(currentDirectory)) : std::string();

    pid_t pid = 0;
    int error = Spawn(program, arguments, childEnvironment, folder, setup, &pid);
    if (error != 0) {
        SetLastError(Win32ErrorFromErrno(error));
        return FALSE;
    }
    auto process = std::make_shared<ProcessObject>(pid);
    std::thread(WatchChild, process).detach();
    processInformation->hProcess = AddHandle(process);
    processInformation->hThread = AddHandle(process);  // the main thread ends with the process
    processInformation->dwProcessId = static_cast<DWORD>(pid);
    processInformation->dwThreadId = static_cast<DWORD>(pid);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
    return platform::ReadExitCode<platform::ProcessObject>(handle, exitCode);
}

BOOL TerminateProcess(HANDLE handle, UINT exitCode) {
    if (auto other = std::dynamic_pointer_cast<platform::OpenedProcessObject>(platform::LookupHandle(handle)))
        return other->Kill() ? TRUE : FALSE;
    auto process = platform::LookupHandleAs<platform::ProcessObject>(handle);
    if (!process) return FALSE;
    {
        std::lock_guard<std::mutex> guard(platform::KernelLock());
        if (!process->MarkTerminated(exitCode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    // The child is not reaped before the watcher has run, so the pid cannot have been reused.
    kill(process->Pid(), SIGKILL);
    return TRUE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
    if (processId == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0));
    if (pidfd < 0) {
        SetLastError(errno == ESRCH ? ERROR_INVALID_PARAMETER : platform::Win32ErrorFromErrno(errno));
        return nullptr;
    }
    fcntl(pidfd, F_SETFD, FD_CLOEXEC);
    return platform::AddHandle(std::make_shared<platform::OpenedProcessObject>(pidfd));
}
