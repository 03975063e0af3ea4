/*
 * Declares the logger and the macros through which code reaches its one shared instance. Settings
 * decide which levels pass, which bracketed fields a line carries and where it goes; a message
 * then runs from a level method through write() to buildLine() and printConsole(), which share one
 * line buffer under the lock.
 */
#pragma once

#include <cstdint>
#include <cstdio>

#include "MString.h"
#include "VLock.h"

// The library's leveled console logger: one line per message,
// "[time][0][level][function]message\r\n" with the default settings.
class VLog {
public:
    // Compared by order, not combined as bits: a message passes when its level is at least the
    // threshold.
    enum Level { Verbose = 1, Info = 2, Trace = 4, Warn = 8, Error = 15 };

    // Lines go to `console` (standard output for the library's instance).
    explicit VLog(FILE* console = stdout);
    // The logger owns its line buffer and log file, and a copy would free and close them twice.
    VLog(const VLog&) = delete;
    VLog& operator=(const VLog&) = delete;
    ~VLog();

    static VLog* instance();

// The format attribute counts the hidden this as argument 1, which makes fmt the 6th and the first
// value the 7th.
#define VLOG_LEVEL_OPERATION(name)                                                                             \
    virtual void name(const char* file, int line, const char* function, const char* tag, const char* fmt, ...) \
        __attribute__((format(printf, 6, 7)));
    VLOG_LEVEL_OPERATION(verbose)
    VLOG_LEVEL_OPERATION(info)
    VLOG_LEVEL_OPERATION(trace)
    VLOG_LEVEL_OPERATION(warn)
    VLOG_LEVEL_OPERATION(error)
#undef VLOG_LEVEL_OPERATION

    void setThreshold(int32_t threshold) { m_threshold = threshold; }
    void setConsoleOutput(bool on) { m_consoleOutput = on; }
    void setShowFileName(bool on) { m_showFileName = on; }
    void setShowLineNumber(bool on) { m_showLineNumber = on; }
    void setShowFunctionName(bool on) { m_showFunctionName = on; }
    void setColour(bool on) { m_colour = on; }
    void setTimeFormat(const MString& format) { m_timeFormat = format; }
    // Has an effect only before file output is first switched on, as the file stays open from then
    // on.
    void setFileName(const MString& name) { m_fileName = name; }
    void setFileOutput(bool on);

    static const char* levelName(int level);

private:
    void write(int level, const char* file, int line, const char* function, const char* tag, const char* fmt,
               va_list args);
    size_t buildLine(int level, const char* file, int line, const char* function, const char* tag, const char* fmt,
                     va_list args);
    void printConsole(int level, size_t length);

    static constexpr uint16_t kLineBufferSize = 4096;

    // Borrowed: the destructor closes the log file but not this.
    FILE* const m_console;
    int32_t m_threshold = Trace;
    bool m_consoleOutput = true;
    bool m_fileOutput = false;
    bool m_showFileName = false;
    bool m_showLineNumber = false;
    bool m_showFunctionName = true;
    bool m_colour = false;
    FILE* m_logFile = nullptr;
    char* m_lineBuffer;
    MString m_timeFormat{"MM-dd hh:mm"};
    MString m_fileName;
    VLock m_lock;
};

// The null tag leaves out the tag's brackets. The arguments are evaluated even when the threshold
// then drops the message.
#define VLOG_AT(level, function, ...) VLog::instance()->level(__FILE_NAME__, __LINE__, function, nullptr, __VA_ARGS__)
#define VLOG_TRACE(function, ...) VLOG_AT(trace, function, __VA_ARGS__)
#define VLOG_WARN(function, ...) VLOG_AT(warn, function, __VA_ARGS__)
#define VLOG_ERROR(function, ...) VLOG_AT(error, function, __VA_ARGS__)
