#pragma once
// The guard of the installer and the uninstaller against a running product: the process scan and
// the ending of what it found. Only the user's own processes whose program file lies in the
// installation's folder count: another user's programs, and a program of the same name run from
// elsewhere, are neither recorded nor ended.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Win32Types.h"

constexpr int kRunningProductSlots = 4;

struct RunningProductTable {
    DWORD ids[kRunningProductSlots] = {};
};

struct SnapshotEntry {
    DWORD id;
    std::wstring exeName;
};

// The process snapshot in its order, its first entry (the idle process) included.
using ProcessSnapshot = std::function<std::vector<SnapshotEntry>()>;
// The user owning a process; false when it cannot be told.
using ProcessOwner = std::function<bool(DWORD id, uid_t* owner)>;
// The whole path of a process' program file, read when asked; false when it cannot be read.
using ProcessProgram = std::function<bool(DWORD id, std::string* path)>;

std::vector<SnapshotEntry> TakeProcessSnapshot();
bool ProcessOwnerOf(DWORD id, uid_t* owner);
bool ProcessProgramOf(DWORD id, std::string* path);

// Records, in snapshot order after the first entry, up to four processes of the running user whose
// program file is named exactly (case included) `hallName`, "KQAVClient.exe",
// "KQLordGameClient.exe" or "KQMediaProj.exe" and lies below `folder`. True when one was recorded.
bool FindRunningProduct(const std::wstring& hallName, const std::string& folder, RunningProductTable* table,
                        const ProcessSnapshot& snapshot = TakeProcessSnapshot,
                        const ProcessOwner& owner = ProcessOwnerOf, const ProcessProgram& program = ProcessProgramOf);

// Ends each recorded process whose program file still lies below `folder` (its id may have gone
// to another program since it was recorded) with exit code 0, without waiting; one that cannot
// be opened is skipped.
void EndRunningProduct(const RunningProductTable& table, const std::string& folder,
                       const ProcessProgram& program = ProcessProgramOf);
