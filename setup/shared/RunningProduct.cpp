#include "shared/RunningProduct.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Win32Kernel.h"
#include "platform/Win32Shell.h"

namespace {

const wchar_t* const kOtherProductNames[] = {L"KQAVClient.exe", L"KQLordGameClient.exe", L"KQMediaProj.exe"};

bool IsProductName(const std::wstring& name, const std::wstring& hallName)
{
    if (name == hallName) return true;
    for (const wchar_t* other : kOtherProductNames) {
        if (name == other) return true;
    }
    return false;
}

}  // namespace

std::vector<SnapshotEntry> TakeProcessSnapshot()
{
    std::vector<SnapshotEntry> entries;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE || !snapshot) return entries;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        entries.push_back({entry.th32ProcessID, entry.szExeFile});
    }
    CloseHandle(snapshot);
    return entries;
}

bool ProcessOwnerOf(DWORD id, uid_t* owner)
{
    struct stat status{};
    if (stat(("/proc/" + std::to_string(id)).c_str(), &status) != 0) return false;
    *owner = status.st_uid;
    return true;
}

bool FindRunningProduct(const std::wstring& hallName, RunningProductTable* table, const ProcessSnapshot& snapshot,
                        const ProcessOwner& owner)
{
    const std::vector<SnapshotEntry> entries = snapshot();
    const uid_t self = getuid();
    int recorded = 0;
    for (size_t i = 1; i < entries.size() && recorded < kRunningProductSlots; ++i) {
        uid_t user = 0;
        if (IsProductName(entries[i].exeName, hallName) && owner(entries[i].id, &user) && user == self) {
            table->ids[recorded++] = entries[i].id;
        }
    }
    return table->ids[0] != 0;
}

void EndRunningProduct(const RunningProductTable& table)
{
    for (const DWORD id : table.ids) {
        if (id == 0) continue;
        HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, id);
        if (!process) continue;
        TerminateProcess(process, 0);
        CloseHandle(process);
    }
}
