#pragma once
// Adding what a notice grants to the own count of a prop, bounded: a grant is never negative and
// the count stays a 32-bit value.

#include "core/session/PropDictEntry.h"

#include "common/LogWriter.h"

#include <cstdint>
#include <limits>

// False, logged with the operation's tag and the count unchanged, when the sum is out of range.
inline bool AddHeldCount(PropDictEntry& entry, int32_t added, const wchar_t* operation, int line) {
    const int64_t held = static_cast<int64_t>(entry.heldCount) + added;
    if (added < 0 || held > std::numeric_limits<int32_t>::max()) {
        WriteLogLineTagged(operation, line, L"held count out of range:%d+%d", entry.heldCount, added);
        return false;
    }
    entry.heldCount = static_cast<int32_t>(held);
    return true;
}
