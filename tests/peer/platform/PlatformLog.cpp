/*
 * Stamps an event with the local time and writes it as one line to standard output, a file, or
 * both. The line is built before the lock is taken; the mutex then keeps lines from several
 * threads whole and stops WriteTo from closing a file that another thread is writing.
 */
#include "PlatformLog.h"

#include <sys/time.h>

#include <ctime>

namespace {

std::string Now() {
    timeval now{};
    gettimeofday(&now, nullptr);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03ld", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<long>(now.tv_usec / 1000));
    return text;
}

}  // namespace

PlatformLog::PlatformLog(const std::filesystem::path& file, bool toStdout) : m_toStdout(toStdout) {
    if (!file.empty()) {
        WriteTo(file);
    }
}

bool PlatformLog::WriteTo(const std::filesystem::path& file) {
    std::FILE* opened = std::fopen(file.c_str(), "w");
    std::lock_guard lock(m_mutex);
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
    // A failed open leaves null here, so later lines skip the file.
    m_file = opened;
    return opened != nullptr;
}

PlatformLog::~PlatformLog() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

void PlatformLog::Line(const std::string& text) {
    const std::string line = Now() + " " + text + "\n";
    std::lock_guard lock(m_mutex);
    if (m_toStdout) {
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }
    if (m_file != nullptr) {
        std::fputs(line.c_str(), m_file);
        std::fflush(m_file);
    }
}
