#pragma once
// Adding what a notice grants to the own count of a prop, bounded: a grant is never negative and
// the count stays a 32-bit value; and taking a count the server states as the own count.

#include "core/state/PropDictEntry.h"

#include "common/LogWriter.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>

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

// Takes `count` as the own count of `goodsId`, held to 32 bits; false, and nothing kept, when the
// dictionary does not hold the prop. Every count the room window is given passes here first, so
// a later grant adds to what the window shows.
inline bool TakeHeldCount(std::map<int32_t, PropDictEntry>& props, int32_t goodsId, int64_t count) {
    const auto found = props.find(goodsId);
    if (found == props.end()) {
        return false;
    }
    found->second.heldCount = static_cast<int32_t>(
        std::clamp<int64_t>(count, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    return true;
}
