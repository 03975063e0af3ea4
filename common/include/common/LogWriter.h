#pragma once
// The process-wide plain-text log: UTF-16LE with a byte-order mark, one timestamped line per call.
// Format strings follow the Windows wide-printf rules ("%s" wide, "%S" narrow, "%I64d" 64-bit).

#include <cstddef>

// A log file is readable by the user alone (0600, corrected when found looser) and holds at most
// this many bytes: a line that would pass the bound starts the file again with its byte-order mark.
inline constexpr size_t kMaxLogFileBytes = 10u << 20;

// Makes `path` the log file, creating or truncating it and writing the byte-order mark. A
// relative path is taken beside the program ($KQ_LOG_FOLDER instead when set), never in the
// current folder; so is the first name, "run.log". A file that cannot be created is skipped
// quietly; the following lines try to append to it again.
void OpenLogFile(const char* path);

// One line: "yyyy/mm/dd hh:mm:ss:mmmm TTTTTTTT " + text + "\r\n".
void WriteLogLine(const wchar_t* format, ...);

// One line with "function:line " after the thread id.
void WriteLogLineTagged(const wchar_t* function, int line, const wchar_t* format, ...);
