#pragma once
// What the watch preloaded into a room client a test started (ReadableDrawPreload.cpp) found: the
// environment that gives it to the client, and its lines read back as failures of the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace readable {

// Whether clients run under the watch: a benchmark leaves it out (KQ_READABLE_PRELOAD empty), so
// that it times the client alone.
inline bool Watching() { return KQ_READABLE_PRELOAD[0] != '\0'; }

// "NAME=value" settings for the client's environment: the watch, reporting to `report`.
inline std::string PreloadSetting() { return std::string("LD_PRELOAD=") + KQ_READABLE_PRELOAD; }
inline std::string ReportSetting(const std::filesystem::path& report) {
    return "KQ_READABLE_REPORT=" + report.string();
}

// Each text, picture's words or mark the client drew too faint fails the running test, and so does a
// client that ran without the watch (the file was never made).
inline void FailForEachReported(const std::filesystem::path& report) {
    std::ifstream lines(report);
    if (!lines) ADD_FAILURE() << "the room client ran without the readable-draw watch: no " << report;
    for (std::string line; std::getline(lines, line);) ADD_FAILURE() << "the room client drew too faint: " << line;
}

}  // namespace readable
