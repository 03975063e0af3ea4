#pragma once
// Values a server sends, checked before they address anything (a seat, a row, a button) or held
// to what the client's signed types take.

#include "common/LogWriter.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// True for 0 <= index < count. Otherwise false, after a line "<what> out of range:<index>" tagged
// with the operation and the caller's source line.
inline bool IndexInRange(int32_t index, int32_t count, const wchar_t* operation, int line, const wchar_t* what) {
    if (index >= 0 && index < count) {
        return true;
    }
    WriteLogLineTagged(operation, line, L"%s out of range:%d", what, index);
    return false;
}

// An unsigned value held to the largest signed one, so that a huge one never turns negative.
inline int HeldInt(uint32_t value) {
    return static_cast<int>(std::min<uint32_t>(value, std::numeric_limits<int>::max()));
}

inline int64_t Held64(uint64_t value) {
    return static_cast<int64_t>(std::min<uint64_t>(value, std::numeric_limits<int64_t>::max()));
}
