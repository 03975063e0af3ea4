#include "common/LogWriter.h"

#include "common/ScopedLock.h"

#include "platform/Win32.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

constexpr size_t kLineUnits = 1024;  // line buffer, terminator included
constexpr size_t kPathBytes = 4096;

// Built on first use so that writers running in other static initialisers find it ready.
struct LogState {
    CRITICAL_SECTION lock;
    char path[kPathBytes];

    LogState() {
        InitializeCriticalSection(&lock);
        std::strcpy(path, "run.log");
    }
};

LogState& State() {
    static LogState state;
    return state;
}

// UTF-16LE bytes of the line, cut at `maxUnits` without splitting a surrogate pair.
std::string EncodeUtf16Le(const wchar_t* text, size_t maxUnits) {
    std::u16string units = platform::ToUtf16(text);
    if (units.size() > maxUnits) {
        const bool splitsPair = units[maxUnits - 1] >= 0xD800 && units[maxUnits - 1] <= 0xDBFF;
        units.resize(splitsPair ? maxUnits - 1 : maxUnits);
    }
    std::string bytes;
    bytes.reserve(units.size() * 2 + 4);
    for (char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    bytes.append("\r\0\n\0", 4);
    return bytes;
}

void WriteLine(const wchar_t* function, int line, const wchar_t* format, va_list args) {
    LogState& state = State();
    ScopedLock lock(&state.lock);
    if (state.path[0] == 0) {
        return;
    }
    FILE* file = platform::OpenStream(state.path, "ab");
    if (file == nullptr) {
        return;
    }

    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t buffer[kLineUnits];
    std::wmemset(buffer, 0, kLineUnits);
    _snwprintf(buffer, kLineUnits - 1, L"%04d/%02d/%02d %02d:%02d:%02d:%04u %08X ", now.wYear, now.wMonth,
               now.wDay, now.wHour, now.wMinute, now.wSecond, static_cast<unsigned>(now.wMilliseconds),
               static_cast<unsigned>(GetCurrentThreadId()));
    size_t used = std::wcslen(buffer);
    if (function != nullptr) {
        _snwprintf(buffer + used, kLineUnits - 1 - used, L"%s:%d ", function, line);
        used = std::wcslen(buffer);
    }
    if (used < kLineUnits - 1) {
        _vsnwprintf(buffer + used, kLineUnits - used, format, args);
    }
    buffer[kLineUnits - 1] = 0;

    const std::string bytes = EncodeUtf16Le(buffer, kLineUnits - 1);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

}  // namespace

void OpenLogFile(const char* path) {
    LogState& state = State();
    ScopedLock lock(&state.lock);
    if (path == nullptr || std::strlen(path) >= kPathBytes) {
        state.path[0] = 0;
        return;
    }
    std::strcpy(state.path, path);
    FILE* file = platform::OpenStream(path, "wb");
    if (file == nullptr) {
        return;
    }
    const unsigned char bom[2] = {0xFF, 0xFE};
    std::fwrite(bom, 1, sizeof bom, file);
    std::fclose(file);
}

void WriteLogLine(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    WriteLine(nullptr, 0, format, args);
    va_end(args);
}

void WriteLogLineTagged(const wchar_t* function, int line, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    WriteLine(function != nullptr ? function : L"", line, format, args);
    va_end(args);
}
