#pragma once
// The guard of the installer and the uninstaller against a running product: the process scan and
// the ending of what it found. Only the user's own processes count: another user's programs are
// neither recorded nor ended.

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

std::vector<SnapshotEntry> TakeProcessSnapshot();
bool ProcessOwnerOf(DWORD id, uid_t* owner);

// Records, in snapshot order after the first entry, up to four processes of the running user whose
// program file is named exactly (case included) `hallName`, "KQAVClient.exe",
// "KQLordGameClient.exe" or "KQMediaProj.exe". True when one was recorded.
bool FindRunningProduct(const std::wstring& hallName, RunningProductTable* table,
                        const ProcessSnapshot& snapshot = TakeProcessSnapshot,
                        const ProcessOwner& owner = ProcessOwnerOf);

// Ends each recorded process with exit code 0, without waiting; one that cannot be opened is skipped.
void EndRunningProduct(const RunningProductTable& table);
