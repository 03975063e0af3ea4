// Tick counts, the high-resolution counter and the calendar clock.
#include <ctime>

#include "platform/Win32Kernel.h"

namespace {

// The counter runs at 10 MHz as it commonly does on Windows, so that products of counts and
// scale factors written for it do not overflow sooner than they did there.
constexpr LONGLONG kCounterFrequency = 10000000;

// The value starts zeroed, so a clock that can't be read gives 0 and not stray memory.
timespec Now(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return now;
}

void ToSystemTime(const tm& calendar, long nanoseconds, LPSYSTEMTIME time) {
    // The C calendar counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    time->wYear = static_cast<WORD>(calendar.tm_year + 1900);
    time->wMonth = static_cast<WORD>(calendar.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(calendar.tm_wday);
    time->wDay = static_cast<WORD>(calendar.tm_mday);
    time->wHour = static_cast<WORD>(calendar.tm_hour);
    time->wMinute = static_cast<WORD>(calendar.tm_min);
    // The C calendar allows a leap second of 60, but a SYSTEMTIME second ends at 59.
    time->wSecond = static_cast<WORD>(calendar.tm_sec > 59 ? 59 : calendar.tm_sec);
    time->wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
}

}  // namespace

ULONGLONG GetTickCount64() {
    // The monotonic clock doesn't jump when the wall clock is set, so differences between two
    // readings stay usable.
    timespec now = Now(CLOCK_MONOTONIC);
    return static_cast<ULONGLONG>(now.tv_sec) * 1000u + static_cast<ULONGLONG>(now.tv_nsec / 1000000);
}

// Keeps the low 32 bits, so the count wraps to 0 after 4294967296 ms, about 49.7 days. Unsigned
// subtraction of two readings still gives the right interval across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (count == nullptr) return FALSE;
    // One tick is 1000000000 / 10000000 = 100 ns, so 2 seconds and 500 ns give 20000000 + 5 =
    // 20000005. Seconds and nanoseconds are scaled apart, which keeps the sum in whole numbers.
    timespec now = Now(CLOCK_MONOTONIC);
    count->QuadPart =
        static_cast<LONGLONG>(now.tv_sec) * kCounterFrequency + now.tv_nsec / (1000000000 / kCounterFrequency);
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (frequency == nullptr) return FALSE;
    // Fixed for the whole run, so callers may read it once and keep it.
    frequency->QuadPart = kCounterFrequency;
    return TRUE;
}

void GetLocalTime(LPSYSTEMTIME time) {
    timespec now = Now(CLOCK_REALTIME);
    tm calendar{};
    // The _r form fills the caller's own structure, so threads don't share a static result.
    localtime_r(&now.tv_sec, &calendar);
    ToSystemTime(calendar, now.tv_nsec, time);
}

void GetSystemTime(LPSYSTEMTIME time) {
    timespec now = Now(CLOCK_REALTIME);
    tm calendar{};
    // Differs from GetLocalTime in this call alone: the fields are in UTC.
    gmtime_r(&now.tv_sec, &calendar);
    ToSystemTime(calendar, now.tv_nsec, time);
}

void GetSystemTimeAsFileTime(LPFILETIME time) {
    // 100-nanosecond intervals since 1601-01-01.
    constexpr ULONGLONG kEpochDifference = 116444736000000000ull;
    // At the Unix epoch both clock parts are 0 and the value is the constant itself; each later
    // second adds 10000000.
    timespec now = Now(CLOCK_REALTIME);
    ULONGLONG value =
        kEpochDifference + static_cast<ULONGLONG>(now.tv_sec) * 10000000u + static_cast<ULONGLONG>(now.tv_nsec / 100);
    // The 64-bit value is split in two: the cast keeps the low 32 bits and the shift brings down
    // the rest.
    time->dwLowDateTime = static_cast<DWORD>(value);
    time->dwHighDateTime = static_cast<DWORD>(value >> 32);
}
