#include "RefusedFiles.h"

#include "common/LogWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// "20261216-123456-789" of the local time: names that sort as their times do.
std::string Stamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
    return text;
}

// A name in the folder that no kept file has yet: the time, moved on by a millisecond while taken.
fs::path FreeName(const fs::path& folder, const fs::path& refused) {
    auto now = std::chrono::system_clock::now();
    for (;;) {
        const fs::path name = folder / (refused.stem().string() + "-" + Stamp(now) + refused.extension().string());
        std::error_code error;
        if (!fs::exists(name, error)) {
            return name;
        }
        now += std::chrono::milliseconds(1);
    }
}

// The kept copies of `refused`, oldest first.
std::vector<fs::directory_entry> KeptCopies(const fs::path& folder, const fs::path& refused) {
    const std::string prefix = refused.stem().string() + "-";
    std::vector<fs::directory_entry> copies;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && name.rfind(prefix, 0) == 0 &&
            entry.path().extension() == refused.extension()) {
            copies.push_back(entry);
        }
    }
    std::sort(copies.begin(), copies.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return copies;
}

// Drops the oldest copies while there are too many or they weigh too much; the newest stays.
void DropOldest(const fs::path& folder, const fs::path& refused) {
    std::vector<fs::directory_entry> copies = KeptCopies(folder, refused);
    std::uintmax_t bytes = 0;
    for (const fs::directory_entry& copy : copies) {
        std::error_code error;
        bytes += copy.file_size(error);
    }
    for (size_t i = 0; i + 1 < copies.size(); ++i) {
        if (static_cast<int>(copies.size() - i) <= kMaxKeptFiles && bytes <= kMaxKeptBytes) {
            break;
        }
        std::error_code error;
        const std::uintmax_t size = copies[i].file_size(error);
        if (fs::remove(copies[i].path(), error)) {
            bytes -= size;
            WriteLogLine(L"旧的损坏文件已删除:%S", copies[i].path().c_str());
        }
    }
}

}  // namespace

KeptFile KeepRefusedFile(const std::string& path) {
    const fs::path refused(path);
    std::error_code error;
    const std::uintmax_t size = fs::file_size(refused, error);
    if (error) {
        return KeptFile{!fs::exists(refused, error), {}};  // gone since: nothing to keep
    }
    if (size > kMaxKeptBytes) {
        // Far larger than any file of the hall's: there is nothing in it to mend.
        const bool removed = fs::remove(refused, error);
        if (removed) {
            WriteLogLine(L"损坏的文件过大(%llu字节),已删除:%S", static_cast<unsigned long long>(size), path.c_str());
        }
        return KeptFile{removed, {}};
    }
    const fs::path folder = refused.parent_path() / kKeptFolderName;
    ::mkdir(folder.c_str(), 0700);
    fs::permissions(folder, fs::perms::owner_all, error);
    const fs::path kept = FreeName(folder, refused);
    fs::rename(refused, kept, error);
    if (error) {
        WriteLogLine(L"损坏的文件无法另存,不覆盖:%S", path.c_str());
        return KeptFile{};
    }
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write, error);
    WriteLogLine(L"损坏的文件另存为:%S", kept.c_str());
    DropOldest(folder, refused);
    return KeptFile{true, kept.string()};
}
