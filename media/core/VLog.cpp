/*
 * Formats each message into one shared line buffer and sends the finished line to the console, the
 * log file or both. The level methods only gather their arguments for write(), which drops what is
 * below the threshold, then holds the lock while buildLine() fills the buffer and the outputs read
 * it.
 */
#include "VLog.h"

#include <algorithm>
#include <cstdarg>
#include <ctime>

VLog::VLog(FILE* console) : m_console(console), m_lineBuffer(new char[kLineBufferSize]) {
    m_fileName.format("%s", "v.log");
}

VLog::~VLog() {
    if (m_logFile) std::fclose(m_logFile);
    delete[] m_lineBuffer;
}

VLog* VLog::instance() {
    // Never deleted, so destructors of other static objects can still log while the process exits.
    static VLog* const log = new VLog();  // lives until the process ends
    return log;
}

const char* VLog::levelName(int level) {
    switch (level) {
    case Verbose: return "verbose";
    case Info: return "info";
    case Trace: return "trace";
    case Warn: return "warn";
    case Error: return "error";
    default: return "default";
    }
}

// A va_list can't be gathered in a shared helper, so each level gets its own variadic method
// around write().
#define VLOG_LEVEL_DEFINITION(name, level)                                                                     \
    void VLog::name(const char* file, int line, const char* function, const char* tag, const char* fmt, ...) { \
        va_list args;                                                                                          \
        va_start(args, fmt);                                                                                   \
        write(level, file, line, function, tag, fmt, args);                                                    \
        va_end(args);                                                                                          \
    }
VLOG_LEVEL_DEFINITION(verbose, Verbose)
VLOG_LEVEL_DEFINITION(info, Info)
VLOG_LEVEL_DEFINITION(trace, Trace)
VLOG_LEVEL_DEFINITION(warn, Warn)
VLOG_LEVEL_DEFINITION(error, Error)
#undef VLOG_LEVEL_DEFINITION

void VLog::setFileOutput(bool on) {
    VLocker guard(m_lock);
    m_fileOutput = on;
    // The file is opened once, on the first switch-on, and "w" empties an existing one. Switching
    // off keeps it open, so switching on again continues the same file.
    if (on && !m_logFile) m_logFile = std::fopen(m_fileName.bytes().c_str(), "w");
}

void VLog::write(int level, const char* file, int line, const char* function, const char* tag, const char* fmt,
                 va_list args) {
    // With the default threshold Trace (4), Verbose (1) and Info (2) stop here, before any
    // formatting.
    if (m_threshold > level) return;
    VLocker guard(m_lock);
    size_t length = buildLine(level, file, line, function, tag, fmt, args);
    if (m_consoleOutput) printConsole(level, length);
    if (m_fileOutput && m_logFile) {
        std::fwrite(m_lineBuffer, 1, length, m_logFile);
        // Flushed line by line, so that the lines before a crash have already left the process.
        std::fflush(m_logFile);
    }
    std::fflush(m_console);
}

// Each piece goes behind the last within the room left; the end of line always fits, so a
// message too long for the buffer is cut, not written past it.
size_t VLog::buildLine(int level, const char* file, int line, const char* function, const char* tag, const char* fmt,
                       va_list args) {
    // With 4096 bytes room is 4094 and used stops at 4093 at most; then "\r" goes to 4093, "\n" to
    // 4094 and the zero to 4095.
    const size_t room = kLineBufferSize - 2;  // the text ends by room - 1: "\r\n" and the zero follow
    size_t used = 0;
    auto append = [&](int written) {
        // snprintf returns the length the whole text would have had, even when it cut it, so the
        // sum is clamped to what the buffer really holds. A negative return, an error, adds
        // nothing.
        if (written > 0) used = std::min(room - 1, used + size_t(written));
    };

    time_t now = std::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char timeText[64];
    std::snprintf(timeText, sizeof timeText, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);

    append(std::snprintf(m_lineBuffer + used, room - used, "[%s][%d]", timeText, 0));
    append(std::snprintf(m_lineBuffer + used, room - used, "[%s]", levelName(level)));
    if (m_showFileName) append(std::snprintf(m_lineBuffer + used, room - used, "[%s]", file ? file : ""));
    // Only the low 16 bits of the line number are shown: 70000 appears as 4464.
    if (m_showLineNumber) append(std::snprintf(m_lineBuffer + used, room - used, "[%d]", int(uint16_t(line))));
    if (m_showFunctionName) append(std::snprintf(m_lineBuffer + used, room - used, "[%s]", function ? function : ""));
    if (tag) append(std::snprintf(m_lineBuffer + used, room - used, "[%s]", tag));
    append(std::vsnprintf(m_lineBuffer + used, room - used, fmt, args));
    // Overwrites the zero snprintf left at the end of the text.
    m_lineBuffer[used++] = '\r';
    m_lineBuffer[used++] = '\n';
    m_lineBuffer[used] = '\0';
    return used;
}

void VLog::printConsole(int level, size_t length) {
    if (!m_colour) {
        // Written by length; the coloured forms below rely on the zero that buildLine() puts
        // behind the line.
        std::fwrite(m_lineBuffer, 1, length, m_console);
        return;
    }
    if (level <= Trace)
        std::fprintf(m_console, "\x1b[0m%s", m_lineBuffer);
    else if (level == Warn)
        std::fprintf(m_console, "\x1b[33m%s\x1b[0m", m_lineBuffer);
    else if (level == Error)
        std::fprintf(m_console, "\x1b[31m%s\x1b[0m", m_lineBuffer);
}
