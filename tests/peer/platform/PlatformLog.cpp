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

PlatformLog::PlatformLog(const std::filesystem::path& file, bool toStdout) : toStdout_(toStdout) {
    if (!file.empty()) {
        WriteTo(file);
    }
}

bool PlatformLog::WriteTo(const std::filesystem::path& file) {
    std::FILE* opened = std::fopen(file.c_str(), "w");
    std::lock_guard lock(mutex_);
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    file_ = opened;
    return opened != nullptr;
}

PlatformLog::~PlatformLog() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void PlatformLog::Line(const std::string& text) {
    const std::string line = Now() + " " + text + "\n";
    std::lock_guard lock(mutex_);
    if (toStdout_) {
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }
    if (file_ != nullptr) {
        std::fputs(line.c_str(), file_);
        std::fflush(file_);
    }
}
