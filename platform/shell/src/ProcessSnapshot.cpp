// The process snapshot: a list of (id, program file name) read from /proc when it is taken.

#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/KernelObject.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Text.h"

namespace {

struct Entry {
    DWORD id;
    DWORD parent;
    std::wstring name;
};

// A kernel object, so that the handle table can hold it; next is the index of the entry the
// following step returns. Waiting on it never succeeds.
class Snapshot final : public platform::KernelObject {
public:
    bool TryAcquire(DWORD, bool*) override { return false; }
    std::vector<Entry> entries;
    size_t next = 0;
};

// The program's file name: of /proc/<pid>/exe, or the kernel's short name when that link cannot
// be read (another user's process).
std::wstring programName(const std::string& folder) {
    char target[PATH_MAX];
    // readlink adds no terminator, so one place is kept free for it.
    ssize_t n = readlink((folder + "/exe").c_str(), target, sizeof target - 1);
    std::string name;
    if (n > 0) {
        target[n] = 0;
        name = target;
        const std::string deleted = " (deleted)";  // a replaced program file keeps its name
        if (name.size() > deleted.size() && name.compare(name.size() - deleted.size(), deleted.size(), deleted) == 0) {
            name.resize(name.size() - deleted.size());
        }
        // Without a '/' rfind gives npos, and npos + 1 is 0, so the whole name stays.
        name = name.substr(name.rfind('/') + 1);
    } else {
        std::ifstream(folder + "/comm") >> name;
    }
    return platform::ToWide(name);
}

// The parent id is the second field after the bracketed name: "42 (my (x) app) S 7 42" is read
// from behind the last ')', giving state S and parent 7. A process that has gone gives 0.
DWORD parentOf(const std::string& folder) {
    std::ifstream in(folder + "/stat");
    std::string line;
    std::getline(in, line);
    size_t close = line.rfind(')');  // the name in brackets may hold blanks and brackets
    if (close == std::string::npos) return 0;
    char state;
    unsigned parent = 0;
    return sscanf(line.c_str() + close + 1, " %c %u", &state, &parent) == 2 ? parent : 0;
}

bool fill(const Entry& e, LPPROCESSENTRY32W out) {
    // The caller states the size of its structure in dwSize; a smaller one is refused before
    // anything is written.
    if (!out || out->dwSize < sizeof(PROCESSENTRY32W)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Kept across the clearing, so the caller can pass the same structure to the next call.
    DWORD size = out->dwSize;
    *out = PROCESSENTRY32W{};
    out->dwSize = size;
    out->th32ProcessID = e.id;
    out->th32ParentProcessID = e.parent;
    // Threads are not counted; each entry reports one.
    out->cntThreads = 1;
    // The cleared structure supplies the terminator when a name is cut at MAX_PATH - 1.
    wcsncpy(out->szExeFile, e.name.c_str(), MAX_PATH - 1);
    return true;
}

BOOL step(HANDLE handle, LPPROCESSENTRY32W out, bool first) {
    auto snapshot = platform::LookupHandleAs<Snapshot>(handle);
    if (!snapshot) return FALSE;
    if (first) snapshot->next = 0;
    if (snapshot->next >= snapshot->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    if (!fill(snapshot->entries[snapshot->next], out)) return FALSE;
    // Advanced only after a successful fill, so a call refused for its dwSize skips no process.
    ++snapshot->next;
    return TRUE;
}

}  // namespace

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
    if (!(flags & TH32CS_SNAPPROCESS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->entries.push_back(Entry{0, 0, L"[System Process]"});
    DIR* proc = opendir("/proc");
    if (!proc) return INVALID_HANDLE_VALUE;
    while (dirent* d = readdir(proc)) {
        char* end = nullptr;
        unsigned long id = strtoul(d->d_name, &end, 10);
        // Keeps only names that are numbers throughout: "1234" passes, "self" stops at its first
        // letter.
        if (*end || id == 0 || id > 0xFFFFFFFFul) continue;
        std::string folder = std::string("/proc/") + d->d_name;
        std::wstring name = programName(folder);
        if (name.empty()) continue;  // kernel threads and processes already gone
        snapshot->entries.push_back(Entry{static_cast<DWORD>(id), parentOf(folder), name});
    }
    closedir(proc);
    return platform::AddHandle(snapshot);
}

BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry) { return step(snapshot, entry, true); }

BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry) { return step(snapshot, entry, false); }
