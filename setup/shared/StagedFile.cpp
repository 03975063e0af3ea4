#include "shared/StagedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Win32File.h"
#include "platform/Win32Kernel.h"

namespace setup {

namespace {

constexpr int kNameAttempts = 100;

}  // namespace

StagedFile::~StagedFile()
{
    Discard();
}

bool StagedFile::Create(const std::string& target)
{
    Discard();
    target_ = platform::ResolvePath(target);
    const size_t slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    // Hidden, named by the process so that two runs never share one, and short whatever the
    // target's name, so that any name that fits the folder can be staged.
    const std::string stem = folder + ".kqstaged." + std::to_string(GetCurrentProcessId()) + ".";
    for (int attempt = 0; attempt < kNameAttempts && fd_ < 0; ++attempt) {
        const std::string candidate = stem + std::to_string(attempt) + ".part";
        fd_ = platform::OpenFile(candidate, O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd_ >= 0) {
            temporary_ = candidate;
        } else if (errno != EEXIST) {
            break;
        }
    }
    return fd_ >= 0;
}

bool StagedFile::Write(const void* data, size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (fd_ >= 0 && size > 0) {
        const ssize_t put = write(fd_, at, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        at += put;
        size -= static_cast<size_t>(put);
    }
    return fd_ >= 0;
}

bool StagedFile::Finish()
{
    if (fd_ < 0) return false;
    struct stat existing{};
    const bool replaces = stat(target_.c_str(), &existing) == 0;
    const bool synced = !replaces || fsync(fd_) == 0;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    return synced && closed;
}

bool StagedFile::Commit(mode_t newMode)
{
    if (fd_ >= 0 || temporary_.empty()) return false;
    struct stat existing{};
    const mode_t mode = stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) ? existing.st_mode & 0777
                                                                                           : newMode;
    if (chmod(temporary_.c_str(), mode) != 0 ||
        !MoveFileExA(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        Discard();
        return false;
    }
    temporary_.clear();
    return true;
}

void StagedFile::Discard()
{
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

}  // namespace setup
