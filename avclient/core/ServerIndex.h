#pragma once
// An index a server sends is checked before it addresses anything: a seat, a row, a button.

#include "common/LogWriter.h"

#include <cstdint>
#include <source_location>

// True for 0 <= index < count. Otherwise false, after a line "<what> out of range:<index>" tagged
// with the operation and the caller's source line.
inline bool IndexInRange(int32_t index, int32_t count, const wchar_t* operation, const wchar_t* what,
                         std::source_location where = std::source_location::current()) {
    if (index >= 0 && index < count) {
        return true;
    }
    WriteLogLineTagged(operation, static_cast<int>(where.line()), L"%s out of range:%d", what, index);
    return false;
}
