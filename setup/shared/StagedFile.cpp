/*
 * Holds one descriptor and two paths, used in the order Create, Write as often as needed, Finish,
 * Commit. An open descriptor means the file is still being written; a closed one with a temporary
 * path left means it waits to be moved. Discard drops both from any state, so the destructor and a
 * fresh Create start with it.
 */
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

StagedFile::~StagedFile() { Discard(); }

bool StagedFile::Create(const std::string& target) {
    Discard();
    m_target = platform::ResolvePath(target);
    const size_t slash = m_target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : m_target.substr(0, slash + 1);
    // Hidden, named by the process so that two runs never share one, and short whatever the
    // target's name, so that any name that fits the folder can be staged.
    const std::string stem = folder + ".kqstaged." + std::to_string(GetCurrentProcessId()) + ".";
    for (int attempt = 0; attempt < kNameAttempts && m_fd < 0; ++attempt) {
        const std::string candidate = stem + std::to_string(attempt) + ".part";
        m_fd = platform::OpenFile(candidate, O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (m_fd >= 0) {
            m_temporary = candidate;
        } else if (errno != EEXIST) {
            // Another number helps only against a taken name; a missing folder would fail alike on
            // every attempt.
            break;
        }
    }
    return m_fd >= 0;
}

bool StagedFile::Write(const void* data, size_t size) {
    const char* at = static_cast<const char*>(data);
    // write may take fewer bytes than asked, so the rest is offered again.
    while (m_fd >= 0 && size > 0) {
        const ssize_t put = write(m_fd, at, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        at += put;
        size -= static_cast<size_t>(put);
    }
    return m_fd >= 0;
}

bool StagedFile::Finish() {
    if (m_fd < 0) return false;
    struct stat existing {};
    const bool replaces = stat(m_target.c_str(), &existing) == 0;
    const bool synced = !replaces || fsync(m_fd) == 0;
    const bool closed = close(m_fd) == 0;
    // Cleared even when close failed, so that Discard never closes the number twice.
    m_fd = -1;
    return synced && closed;
}

bool StagedFile::Commit(mode_t newMode) {
    if (m_fd >= 0 || m_temporary.empty()) return false;
    struct stat existing {};
    // Only the permission bits carry over: a target of mode 0755 stays 0755 whatever `newMode`
    // says.
    const mode_t mode =
        stat(m_target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) ? existing.st_mode & 0777 : newMode;
    if (chmod(m_temporary.c_str(), mode) != 0 ||
        !MoveFileExA(m_temporary.c_str(), m_target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        Discard();
        return false;
    }
    // The temporary name is gone after the move; the destructor then has nothing to unlink.
    m_temporary.clear();
    return true;
}

void StagedFile::Discard() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty()) unlink(m_temporary.c_str());
    m_temporary.clear();
}

}  // namespace setup
