#include "common/LogWriter.h"

#include "common/ScopedLock.h"
#include "common/Utilities.h"

#include "platform/Win32.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

constexpr size_t kLineUnits = 1024;  // line buffer, terminator included
constexpr size_t kPathBytes = 4096;
const unsigned char kByteOrderMark[2] = {0xFF, 0xFE};

// A relative log name is taken in the log folder: $KQ_LOG_FOLDER when set (tests keep their
// logs apart with it), else the program's own folder; never the current folder, which is
// whatever the program was started from. False when the result does not fit.
bool LogPathFor(const char* name, char* out) {
    std::string path = name;
    if (name[0] != '/') {
        std::string folder;
        if (const char* own = std::getenv("KQ_LOG_FOLDER"); own != nullptr && *own != 0) {
            folder = std::string(own) + "/";
        } else {
            ModulePathParts self{};
            if (SplitModulePath(&self) != 0) {
                WideToAnsi(self.folder, &folder);
            }
        }
        path = folder + name;
    }
    if (path.size() >= kPathBytes) {
        return false;
    }
    std::strcpy(out, path.c_str());
    return true;
}

// Built on first use so that writers running in other static initialisers find it ready.
struct LogState {
    CRITICAL_SECTION lock;
    char path[kPathBytes];

    LogState() {
        InitializeCriticalSection(&lock);
        if (!LogPathFor("run.log", path)) {
            path[0] = 0;
        }
    }
};

LogState& State() {
    static LogState state;
    return state;
}

// Logs may hold account names and addresses: readable by the user alone, whoever made them.
int OpenPrivate(const char* path, int flags) {
    const int fd = platform::OpenFile(path, flags | O_WRONLY | O_CREAT, 0600);
    struct stat info {};
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0077) != 0) {
        fchmod(fd, 0600);
    }
    return fd;
}

void WriteAll(int fd, const void* bytes, size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = write(fd, at, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        at += written;
        size -= static_cast<size_t>(written);
    }
}

// A file at its bound starts again, as OpenLogFile starts it, so a flood of lines cannot fill
// the disk.
void StartAgainWhenFull(int fd, size_t adding) {
    struct stat info {};
    if (fstat(fd, &info) == 0 && static_cast<size_t>(info.st_size) + adding > kMaxLogFileBytes &&
        ftruncate(fd, 0) == 0) {
        WriteAll(fd, kByteOrderMark, sizeof kByteOrderMark);
    }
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
    const int fd = OpenPrivate(state.path, O_APPEND);
    if (fd < 0) {
        return;
    }

    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t buffer[kLineUnits];
    std::wmemset(buffer, 0, kLineUnits);
    _snwprintf(buffer, kLineUnits - 1, L"%04d/%02d/%02d %02d:%02d:%02d:%04u %08X ", now.wYear, now.wMonth, now.wDay,
               now.wHour, now.wMinute, now.wSecond, static_cast<unsigned>(now.wMilliseconds),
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
    StartAgainWhenFull(fd, bytes.size());
    WriteAll(fd, bytes.data(), bytes.size());
    close(fd);
}

}  // namespace

void OpenLogFile(const char* path) {
    LogState& state = State();
    ScopedLock lock(&state.lock);
    if (path == nullptr || !LogPathFor(path, state.path)) {
        state.path[0] = 0;
        return;
    }
    const int fd = OpenPrivate(state.path, O_TRUNC);
    if (fd < 0) {
        return;
    }
    WriteAll(fd, kByteOrderMark, sizeof kByteOrderMark);
    close(fd);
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
