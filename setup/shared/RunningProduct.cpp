/*
 * Finds the product's processes and later ends them, with process ids in a table as the link
 * between the two steps. FindRunningProduct filters a snapshot by name, owner and program path;
 * EndRunningProduct checks the path again, because an id can change hands in between. Both compare
 * against the folder with its links resolved, the form in which /proc reports program files. The
 * snapshot, owner and program lookups are parameters, so a caller can replace them.
 */
#include "shared/RunningProduct.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "platform/Win32Kernel.h"
#include "platform/Win32Shell.h"

namespace {

const wchar_t* const kOtherProductNames[] = {L"KQAVClient.exe", L"KQLordGameClient.exe", L"KQMediaProj.exe"};

bool IsProductName(const std::wstring& name, const std::wstring& hallName) {
    if (name == hallName) return true;
    for (const wchar_t* other : kOtherProductNames) {
        if (name == other) return true;
    }
    return false;
}

// The folder as the kernel names program files (links resolved), with a trailing '/'; empty when
// it does not exist, and then nothing can run from it.
std::string ResolvedFolder(const std::string& folder) {
    // Given a null buffer, realpath allocates the result with malloc, so it must be released with
    // free.
    std::unique_ptr<char, decltype(&free)> resolved(realpath(folder.c_str(), nullptr), free);
    if (!resolved) return {};
    std::string path = resolved.get();
    // The slash ends the prefix at a folder boundary: "/opt/hall/" does not match "/opt/hall2/x".
    // The root already ends in one.
    if (path.back() != '/') path += '/';
    return path;
}

// The empty folder is ruled out first, because an empty prefix would match every path.
bool RunsFrom(DWORD id, const std::string& resolvedFolder, const ProcessProgram& program) {
    std::string path;
    return !resolvedFolder.empty() && program(id, &path) && path.compare(0, resolvedFolder.size(), resolvedFolder) == 0;
}

}  // namespace

std::vector<SnapshotEntry> TakeProcessSnapshot() {
    std::vector<SnapshotEntry> entries;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE || !snapshot) return entries;
    PROCESSENTRY32W entry{};
    // The structure's size has to be set before the first call, which fails without it.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        entries.push_back({entry.th32ProcessID, entry.szExeFile});
    }
    CloseHandle(snapshot);
    return entries;
}

// The owner is that of the process's /proc folder; the lookup fails once the process is gone.
bool ProcessOwnerOf(DWORD id, uid_t* owner) {
    struct stat status {};
    if (stat(("/proc/" + std::to_string(id)).c_str(), &status) != 0) return false;
    *owner = status.st_uid;
    return true;
}

bool ProcessProgramOf(DWORD id, std::string* path) {
    char target[PATH_MAX];
    // readlink adds no terminator, so the text is taken by its returned length.
    const ssize_t n = readlink(("/proc/" + std::to_string(id) + "/exe").c_str(), target, sizeof target - 1);
    if (n <= 0) return false;
    path->assign(target, static_cast<size_t>(n));
    const std::string deleted = " (deleted)";  // a program file replaced by an update keeps its place
    // The suffix is cut so that a process whose file was replaced still matches its folder:
    // "/opt/hall/a.exe (deleted)" becomes "/opt/hall/a.exe".
    if (path->size() > deleted.size() && path->compare(path->size() - deleted.size(), deleted.size(), deleted) == 0) {
        path->resize(path->size() - deleted.size());
    }
    return true;
}

// The table is filled from slot 0 and not cleared first, so it must arrive zeroed for the result
// to be right.
bool FindRunningProduct(const std::wstring& hallName, const std::string& folder, RunningProductTable* table,
                        const ProcessSnapshot& snapshot, const ProcessOwner& owner, const ProcessProgram& program) {
    const std::string resolved = ResolvedFolder(folder);
    const std::vector<SnapshotEntry> entries = snapshot();
    const uid_t self = getuid();
    int recorded = 0;
    for (size_t i = 1; i < entries.size() && recorded < kRunningProductSlots; ++i) {
        uid_t user = 0;
        // The name is tested first, which spares the owner and path lookups for unrelated
        // processes.
        if (IsProductName(entries[i].exeName, hallName) && owner(entries[i].id, &user) && user == self &&
            RunsFrom(entries[i].id, resolved, program)) {
            table->ids[recorded++] = entries[i].id;
        }
    }
    // Id 0 marks a free slot, so the first slot alone tells whether anything was recorded.
    return table->ids[0] != 0;
}

void EndRunningProduct(const RunningProductTable& table, const std::string& folder, const ProcessProgram& program) {
    const std::string resolved = ResolvedFolder(folder);
    for (const DWORD id : table.ids) {
        if (id == 0) continue;
        // Opened first, asked second: the handle holds the process the answer is about.
        HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, id);
        if (!process) continue;
        // A process that now runs from elsewhere is left alone, and its handle is still closed
        // below.
        if (RunsFrom(id, resolved, program)) TerminateProcess(process, 0);
        CloseHandle(process);
    }
}
