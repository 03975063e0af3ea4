#pragma once
// The platform's log: one line per event, with the time, to standard output and to a file.
// Every service thread writes through it.

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

class PlatformLog {
public:
    // `file` empty: standard output only, until WriteTo.
    explicit PlatformLog(const std::filesystem::path& file = {}, bool toStdout = true);
    ~PlatformLog();
    PlatformLog(const PlatformLog&) = delete;
    PlatformLog& operator=(const PlatformLog&) = delete;

    void Line(const std::string& text);
    // From now on also into `file`, emptied first; false when it cannot be written.
    bool WriteTo(const std::filesystem::path& file);

private:
    std::mutex m_mutex;
    std::FILE* m_file = nullptr;
    bool m_toStdout;
};
